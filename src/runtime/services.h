#pragma once
// What a test cannot drive by itself sits behind one small interface each: the save
// dialog's answer, the clock, the clipboard, file writing, the shell's "open" and message
// boxes. The real implementations are the defaults; tests install doubles with
// ScopedService.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace rt {

class FileReplacement;  // file_replacement.h

struct SaveDialogRequest {
    std::string filter;         // "description|pattern"
    std::string defaultSuffix;  // without the dot
    std::string initialPath;    // offered as the file name; may be empty
    std::uint32_t options = 0;  // DialogOption bits
};

class SaveDialogService {
  public:
    virtual ~SaveDialogService() = default;
    // The full path chosen, or nothing when the user cancelled.
    virtual std::optional<std::string> AskSavePath(const SaveDialogRequest& request,
                                                   QWidget* parent) = 0;
};

struct LocalDateTime {
    int year, month, day, hour, minute, second;
};

class ClockService {
  public:
    virtual ~ClockService() = default;
    virtual std::int64_t TickMs() = 0;  // monotonic milliseconds
    virtual LocalDateTime Now() = 0;    // local date and time, to the second
};

class ClipboardService {
  public:
    virtual ~ClipboardService() = default;
    // Replaces the clipboard with plain text; false when the clipboard could not be had.
    virtual bool SetText(std::string_view utf8) = 0;
};

struct FileWriteResult {
    bool ok = false;
    std::string error;  // the system's reason, when not ok
};

class FileService {
  public:
    virtual ~FileService() = default;
    // Replaces the file as a whole: either every byte lands, or an existing file is left as
    // it was and nothing partial stays behind. A writable file in a folder that takes no new
    // files is the exception: it can only be written in place.
    virtual FileWriteResult WriteWholeFile(std::string_view path, std::string_view bytes) = 0;
    // The same for a text written piece by piece. Unless overridden, the pieces are
    // collected and handed to WriteWholeFile at the commit.
    virtual std::unique_ptr<FileReplacement> BeginReplace(std::string_view path);
};

class ShellService {
  public:
    virtual ~ShellService() = default;
    // Opens a web address with the shell's "open", else with the program registered for
    // .htm files, and calls done with true once one of them has reported success, with false
    // when neither could. The shell may answer only later, from the event loop: done is then
    // called from there.
    virtual void OpenAddress(std::string_view url, std::function<void(bool opened)> done) = 0;
};

enum class MessageKind { Information, Warning, Error };

class MessageService {
  public:
    virtual ~MessageService() = default;
    virtual void Show(MessageKind kind, std::string_view title, std::string_view text,
                      QWidget* parent) = 0;
};

// The memory left to the process (memory_room.h has the real one).
class MemoryService {
  public:
    virtual ~MemoryService() = default;
    // Bytes the process may still take, with the reserve that keeps the GUI and a save of the
    // list working already taken off; 0 when only the reserve is left.
    virtual std::uint64_t RoomBytes() = 0;
};

SaveDialogService& SaveDialog();
ClockService& Clock();
ClipboardService& Clipboard();
FileService& Files();
ShellService& Shell();
MessageService& Messages();
MemoryService& Memory();

// Installs service, one of the interfaces above (nullptr: the real one again), and gives the
// one installed before (nullptr: the real one).
template <class Service>
Service* InstallService(Service* service);

// The same for a double of any of them, converted to its interface.
inline SaveDialogService* SetService(SaveDialogService* s) {
    return InstallService(s);
}
inline ClockService* SetService(ClockService* s) {
    return InstallService(s);
}
inline ClipboardService* SetService(ClipboardService* s) {
    return InstallService(s);
}
inline FileService* SetService(FileService* s) {
    return InstallService(s);
}
inline ShellService* SetService(ShellService* s) {
    return InstallService(s);
}
inline MessageService* SetService(MessageService* s) {
    return InstallService(s);
}
inline MemoryService* SetService(MemoryService* s) {
    return InstallService(s);
}

// Installs a double for the lifetime of the scope, then puts back what was there before.
template <class Service>
class ScopedService {
  public:
    explicit ScopedService(Service* service) : previous_(SetService(service)) {}
    ~ScopedService() { SetService(previous_); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

  private:
    decltype(SetService(static_cast<Service*>(nullptr))) previous_;
};

}  // namespace rt
