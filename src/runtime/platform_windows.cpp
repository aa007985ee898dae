// Windows. The only file with Win32 calls.
#include "runtime/platform.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

// shlwapi.h needs windows.h first.
#include <shlwapi.h>

#include <string>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace rt::platform {

// Gives 0 when the query fails, the same value the POSIX version ends with when it finds no
// figure.
std::uint64_t AvailablePhysicalMemory() {
    MEMORYSTATUSEX status{};
    // GlobalMemoryStatusEx refuses the structure unless its size is filled in beforehand.
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status)) return 0;
    return status.ullAvailPhys;
}

std::string ShellOpenProgram() {
    return {};  // the shell's own "open" (ShellExecute) reports its outcome to Qt
}

bool OpenWithHtmHandler(std::string_view url) {
    wchar_t program[MAX_PATH * 2];
    // Counted in characters, not bytes: 520 with MAX_PATH at 260.
    DWORD size = static_cast<DWORD>(sizeof(program) / sizeof(program[0]));
    if (AssocQueryStringW(ASSOCF_NONE, ASSOCSTR_EXECUTABLE, L".htm", L"open", program, &size) !=
        S_OK) {
        return false;
    }
    const QString address = QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size()));
    // True says only that the program was started, not that it showed the address.
    return QProcess::startDetached(QString::fromWCharArray(program), QStringList{address});
}

std::string Utf8ToGbk(std::string_view utf8) {
    // The first call only measures. Lengths are passed explicitly, so no terminator is needed or
    // counted; empty text measures 0 and comes out empty.
    const int wideLength =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        wideLength);
    // 936 is the GBK code page. "中" goes from 3 UTF-8 bytes through 1 wide character to 2 bytes
    // here.
    const int length =
        WideCharToMultiByte(936, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(936, 0, wide.data(), wideLength, out.data(), length, nullptr, nullptr);
    return out;
}

}  // namespace rt::platform
