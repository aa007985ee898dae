// POSIX (Linux and other free desktops). The only file with POSIX-specific calls.
#include "runtime/platform.h"

#include <iconv.h>
#include <unistd.h>

#include <cerrno>

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <fstream>
#include <string>

namespace rt::platform {

std::uint64_t AvailablePhysicalMemory() {
    // MemAvailable counts reclaimable caches too, which is what "without swapping" means.
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    std::string unit;
    while (meminfo >> key >> kib >> unit) {
        if (key == "MemAvailable:") return kib * 1024;
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) {
        return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    }
    return 0;
}

std::string ShellOpenProgram() {
    // Qt starts xdg-open detached and takes the start for success; run by the runtime, its
    // exit code says what came of it.
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open")).toStdString();
}

bool OpenWithHtmHandler(std::string_view url) {
    // Debian's alternatives name the user's browser; the address is passed as one argument,
    // never through a shell. Only browsers themselves are started: a wrapper script such as
    // sensible-browser starts even when it then finds no browser, and a detached start cannot
    // see that.
    const QString address = QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size()));
    for (const char* name : {"x-www-browser", "firefox", "chromium"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty() && QProcess::startDetached(program, QStringList{address})) {
            return true;
        }
    }
    return false;
}

std::string Utf8ToGbk(std::string_view utf8) {
    std::string out;
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    out.resize(utf8.size() + 16);  // GBK never needs more bytes than UTF-8
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* dst = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<std::size_t>(-1)) break;
        if (errno != EILSEQ && errno != EINVAL) break;
        // Not representable (or cut short): one "?" for the whole UTF-8 sequence.
        *dst++ = '?';
        --outLeft;
        std::size_t skip = 1;
        while (skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80)
            ++skip;
        in += skip;
        inLeft -= skip;
    }
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace rt::platform
