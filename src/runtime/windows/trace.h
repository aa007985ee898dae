#pragma once
// A record of what the program did to its controls, for tests: property writes as
// "Window.control.prop=value", list rows as "Window.list.insert=first cell", event
// processing as "events", pauses as "delay N", the start of a wait for a job as "job" and
// each time that wait is about to dispatch events as "job wait". Off unless a test sets it.

#include <functional>
#include <string>
#include <string_view>

namespace rt {

using TraceSink = std::function<void(const std::string& line)>;

void SetTraceSink(TraceSink sink);  // an empty sink switches tracing off
bool TraceEnabled();
void Trace(std::string_view line);

}  // namespace rt
