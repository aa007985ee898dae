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

// Starts the program registered for .htm files with the address; false when there is none.
bool OpenWithHtmHandler(std::string_view url);

// GBK (code page 936) bytes of a UTF-8 text; a character GBK cannot hold becomes "?".
std::string Utf8ToGbk(std::string_view utf8);

}  // namespace rt::platform
