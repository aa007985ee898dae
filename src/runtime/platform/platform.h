#pragma once
// The few operating-system calls Qt does not offer. Each platform has one file
// (platform_posix.cpp, platform_windows.cpp); nothing else in the project is platform
// specific.

#include <cstdint>
#include <string>
#include <string_view>

namespace rt::platform {

// Physical memory the system could give this process now without swapping, in bytes;
// 0 when it cannot tell.
std::uint64_t AvailablePhysicalMemory();

// The desktop's "open" for web addresses: a program taking the address as its one argument
// that exits with code 0 once it has opened it. Empty where Qt's own opening of addresses is
// that action and tells truly whether it worked.
std::string ShellOpenProgram();

inline constexpr std::uint64_t kNoLimit = UINT64_MAX;

// Bytes this process may still take before one of its own limits refuses it: on POSIX the
// address-space and data-size limits and the memory limit of its control group and of every
// group above it; on Windows the job object's limits, the commit the system has left and the
// address space left. kNoLimit when nothing limits it.
std::uint64_t RoomUnderProcessLimits();

// Bytes a thread started with default attributes takes for its stack; threads count against
// the limits above with their whole stack, touched or not.
std::uint64_t DefaultThreadStackBytes();

// Starts the program registered for .htm files with the address; false when there is none.
bool OpenWithHtmHandler(std::string_view url);

// GBK (code page 936) bytes of a UTF-8 text; a character GBK cannot hold becomes "?".
std::string Utf8ToGbk(std::string_view utf8);

}  // namespace rt::platform
