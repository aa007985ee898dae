// Windows. The only file with Win32 calls.
#include "runtime/platform/platform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// MinGW's libstdc++ defines it already; a second definition is an error under -Werror.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// shlwapi.h and psapi.h need windows.h first.
#include <shlwapi.h>
#define PSAPI_VERSION 2  // the process counters from kernel32, no psapi.dll
#include <psapi.h>

#include <algorithm>

#include <string>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace rt::platform {

std::uint64_t AvailablePhysicalMemory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status)) return 0;
    return status.ullAvailPhys;
}

std::string ShellOpenProgram() {
    return {};  // the shell's own "open" (ShellExecute) reports its outcome to Qt
}

namespace {
std::uint64_t Left(std::uint64_t limit, std::uint64_t used) {
    return limit > used ? limit - used : 0;
}
}  // namespace

std::uint64_t RoomUnderProcessLimits() {
    std::uint64_t room = kNoLimit;
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (GlobalMemoryStatusEx(&status)) {
        // Windows refuses an allocation once the commit limit is reached; a 32-bit build also
        // runs out of address space first.
        room = std::min(
            {room, std::uint64_t{status.ullAvailPageFile}, std::uint64_t{status.ullAvailVirtual}});
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION job{};
    if (QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &job, sizeof(job),
                                  nullptr)) {
        const DWORD flags = job.BasicLimitInformation.LimitFlags;
        if (flags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) {
            PROCESS_MEMORY_COUNTERS_EX counters{};
            counters.cb = sizeof(counters);
            if (GetProcessMemoryInfo(GetCurrentProcess(),
                                     reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                                     sizeof(counters))) {
                room = std::min(room, Left(job.ProcessMemoryLimit, counters.PrivateUsage));
            }
        }
        // The job tells only its peak commit, never below the present one: a safe figure.
        if (flags & JOB_OBJECT_LIMIT_JOB_MEMORY) {
            room = std::min(room, Left(job.JobMemoryLimit, job.PeakJobMemoryUsed));
        }
    }
    return room;
}

std::uint64_t DefaultThreadStackBytes() {
    // A thread started without a size reserves what the program's header asks for.
    const auto* image = reinterpret_cast<const BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
    return headers->OptionalHeader.SizeOfStackReserve;
}

bool OpenWithHtmHandler(std::string_view url) {
    wchar_t program[MAX_PATH * 2];
    DWORD size = static_cast<DWORD>(sizeof(program) / sizeof(program[0]));
    if (AssocQueryStringW(ASSOCF_NONE, ASSOCSTR_EXECUTABLE, L".htm", L"open", program, &size) !=
        S_OK) {
        return false;
    }
    const QString address = QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size()));
    return QProcess::startDetached(QString::fromWCharArray(program), QStringList{address});
}

std::string Utf8ToGbk(std::string_view utf8) {
    constexpr UINT kGbk = 936;
    std::string out;
    if (utf8.empty()) return out;
    const int wideLength =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        wideLength);
    out.reserve(utf8.size());
    // One character at a time: converted whole, a character outside GBK that UTF-16 holds
    // as a surrogate pair would come out as "??", and without WC_NO_BEST_FIT_CHARS some
    // characters would turn silently into look-alikes.
    for (std::size_t i = 0; i < wide.size();) {
        const bool pair =
            IS_HIGH_SURROGATE(wide[i]) && i + 1 < wide.size() && IS_LOW_SURROGATE(wide[i + 1]);
        const int units = pair ? 2 : 1;
        if (wide[i] < 0x80) {
            out.push_back(static_cast<char>(wide[i]));
        } else {
            char bytes[8];
            BOOL usedDefault = FALSE;
            const int length =
                WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data() + i, units, bytes,
                                    sizeof(bytes), nullptr, &usedDefault);
            if (length <= 0 || usedDefault) {
                out.push_back('?');
            } else {
                out.append(bytes, static_cast<std::size_t>(length));
            }
        }
        i += static_cast<std::size_t>(units);
    }
    return out;
}

}  // namespace rt::platform
