#pragma once
// The loaded windows of the process, in the order they were opened.

#include <string_view>
#include <vector>

namespace rt {

class Window;

void WindowOpened(Window* window);
void WindowClosed(Window* window);  // the last one to close ends the message loop
std::vector<Window*> OpenWindows();
Window* FindOpenWindow(std::string_view name);

// The message loop's state, shared with program.cpp.
void SetLoopRunning(bool running);
bool LoopEnding();

}  // namespace rt
