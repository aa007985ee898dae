#pragma once

namespace testsupport {

// How the exit code -1 reaches the parent: POSIX keeps its low byte, Windows all of it.
#ifdef _WIN32
inline constexpr int kExitCodeOfMinusOne = -1;
#else
inline constexpr int kExitCodeOfMinusOne = 255;
#endif

}  // namespace testsupport
