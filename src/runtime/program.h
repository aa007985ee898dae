#pragma once
// The life of the process: start, the message loop, the end routine, fatal errors.

#include <cstddef>
#include <new>
#include <string_view>
#include <utility>

#include "runtime/layout.h"

namespace rt {

using StartRoutine = int (*)();
using EndRoutine = void (*)();

// Keeps the command line for Initialise, calls start, then ends the runtime: the end
// routine runs once, before the runtime releases its own resources. Gives the exit code.
int RunProgram(int argc, char** argv, StartRoutine start);

// Starts the runtime's services (idempotent). The working directory becomes the folder
// that holds the program file.
void Initialise();

// The id of the program's installed desktop entry, so that docks match its windows to the
// menu entry (on Wayland too).
void SetDesktopId(std::string_view desktopId);

// The runtime keeps one end routine; registering again replaces it.
void RegisterEndRoutine(EndRoutine routine);

// Loads the start window; failing that, the fatal error "载入启动窗口失败".
void LoadStartWindow(const WindowLayout& def);

// Runs until no loaded window remains.
void RunMessageLoop();

// True once the last window has closed and the loop is ending: long work that processes
// events stops at its next check.
bool IsQuitting();

// Shows the message, drops the end routine uncalled and ends the process with exit code -1.
[[noreturn]] void FatalError(std::string_view message);

// Memory the program cannot do without: failure is the fatal error "分配 N 字节内存失败!".
void* AllocateOrDie(std::size_t bytes);

template <class T, class... Args>
T* NewOrDie(Args&&... args) {
    return new (AllocateOrDie(sizeof(T))) T(std::forward<Args>(args)...);
}

template <class T>
void DeleteAllocated(T* object) {
    if (!object) return;
    object->~T();
    ::operator delete(object);
}

// Runs the end routine now if one is registered, then forgets it.
void RunEndRoutine();

// Ends the runtime: the end routine, then the runtime's own resources. RunProgram does this
// after its start routine; a test program does it before it returns.
void Shutdown();

}  // namespace rt
