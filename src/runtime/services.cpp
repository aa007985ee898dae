/*
 * Puts the program's contacts with the outside, from the save dialog to the memory left, behind
 * replaceable services. Each accessor goes through Current, which gives the double held in the
 * service's Slot or, while that is null, a real object built on first use. SetService swaps the
 * pointer in the same Slot and gives back the former one, so that the caller can restore it. Slots
 * do not own what they point to: a double must stay alive for as long as it is installed.
 */
#include "runtime/services.h"

#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QUrl>

#include <utility>

#include "runtime/file_replacement.h"
#include "runtime/layout.h"
#include "runtime/memory_room.h"
#include "runtime/platform.h"
#include "runtime/qt_text.h"

namespace rt {
namespace {

// "description|pattern|description|pattern" -> Qt's "description (pattern);;...".
QString QtFilter(const std::string& filter) {
    // "Text|*.txt;*.log|All|*.*" becomes "Text (*.txt *.log);;All (*.*)". The loop takes whole
    // pairs, so a last description without a pattern is dropped.
    const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        // Qt separates the patterns inside the brackets by blanks, not semicolons.
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

class RealSaveDialog final : public SaveDialogService {
  public:
    std::optional<std::string> AskSavePath(const SaveDialogRequest& request,
                                           QWidget* parent) override {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(QtFilter(request.filter));
        // Qt adds this suffix only to a chosen name that has none.
        dialog.setDefaultSuffix(ToQString(request.defaultSuffix));
        QFileDialog::Options options;
        // Qt asks before overwriting by default, so the request's missing bit has to switch that
        // off.
        if (!(request.options & kOverwritePrompt)) options |= QFileDialog::DontConfirmOverwrite;
        dialog.setOptions(options);
        if (!request.initialPath.empty()) dialog.selectFile(ToQString(request.initialPath));
        // exec runs its own event loop until the dialog closes; cancelling, like an empty
        // selection, gives no path.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return ToUtf8(dialog.selectedFiles().front());
    }
};

class RealClock final : public ClockService {
  public:
    // An elapsed timer has to be started before it is read. The clock is built at its first use,
    // so ticks count from then, and only differences between them mean something.
    RealClock() { started_.start(); }
    std::int64_t TickMs() override { return started_.elapsed(); }
    LocalDateTime Now() override {
        // Date and time are taken from a single reading, so they still belong together when
        // midnight passes in between.
        const QDateTime now = QDateTime::currentDateTime();
        const QDate d = now.date();
        const QTime t = now.time();
        return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
    }

  private:
    QElapsedTimer started_;
};

class RealClipboard final : public ClipboardService {
  public:
    bool SetText(std::string_view utf8) override {
        // Plain text: on Windows the system also offers it in the system code page (CF_TEXT).
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard) return false;
        clipboard->setText(ToQString(utf8));
        return true;
    }
};

class RealFiles final : public FileService {
  public:
    FileWriteResult WriteWholeFile(std::string_view path, std::string_view bytes) override {
        // Whatever Write reports, the caller gets the result of Commit.
        const std::unique_ptr<FileReplacement> file = ReplaceFileOnDisk(path);
        file->Write(bytes);
        return file->Commit();
    }
    std::unique_ptr<FileReplacement> BeginReplace(std::string_view path) override {
        return ReplaceFileOnDisk(path);
    }
};

// Pieces kept in memory for a file service that writes whole files only.
class CollectedReplacement final : public FileReplacement {
  public:
    // Keeps its own copy of the path but only a reference to the service, which must therefore
    // outlive this object.
    CollectedReplacement(FileService& files, std::string_view path) : files_(files), path_(path) {}
    bool Write(std::string_view bytes) override {
        // Nothing reaches the service before Commit; an object destroyed without it writes
        // nothing. Until then the whole text sits in memory.
        bytes_.append(bytes);
        return true;
    }
    FileWriteResult Commit() override { return files_.WriteWholeFile(path_, bytes_); }

  private:
    FileService& files_;
    std::string path_;
    std::string bytes_;
};

class RealShell final : public ShellService {
  public:
    bool OpenAddress(std::string_view url) override {
        // The .htm handler is tried only after Qt reports failure, so that one address is not
        // opened twice.
        if (QDesktopServices::openUrl(QUrl(ToQString(url)))) return true;
        return platform::OpenWithHtmHandler(url);
    }
};

class RealMessages final : public MessageService {
  public:
    void Show(MessageKind kind, std::string_view title, std::string_view text,
              QWidget* parent) override {
        const QMessageBox::Icon icon = kind == MessageKind::Error     ? QMessageBox::Critical
                                       : kind == MessageKind::Warning ? QMessageBox::Warning
                                                                      : QMessageBox::Information;
        QMessageBox box(icon, ToQString(title), ToQString(text), QMessageBox::Ok, parent);
        // Blocks the caller until the box is closed, while events go on being processed.
        box.exec();
    }
};

// Holds one pointer for each pair of types. Real is not used in the body, yet it is part of the
// slot's identity: Current and SetService must name the same pair, or they would work on different
// slots.
template <class Service, class Real>
Service*& Slot() {
    static Service* current = nullptr;
    return current;
}

// The real object is built at the first call that finds the slot empty and then kept until the
// program ends, so a double installed early enough keeps it from being built at all.
template <class Service, class Real>
Service& Current() {
    Service*& slot = Slot<Service, Real>();
    if (!slot) {
        static Real real;
        return real;
    }
    return *slot;
}

}  // namespace

std::unique_ptr<FileReplacement> FileService::BeginReplace(std::string_view path) {
    return std::make_unique<CollectedReplacement>(*this, path);
}

SaveDialogService& SaveDialog() {
    return Current<SaveDialogService, RealSaveDialog>();
}
ClockService& Clock() {
    return Current<ClockService, RealClock>();
}
ClipboardService& Clipboard() {
    return Current<ClipboardService, RealClipboard>();
}
FileService& Files() {
    return Current<FileService, RealFiles>();
}
ShellService& Shell() {
    return Current<ShellService, RealShell>();
}
MessageService& Messages() {
    return Current<MessageService, RealMessages>();
}
MemoryService& Memory() {
    return Current<MemoryService, SystemMemory>();
}

// Starting from an empty slot, installing a gives null and then installing b gives a; passing null
// brings the real service back.
SaveDialogService* SetService(SaveDialogService* s) {
    return std::exchange(Slot<SaveDialogService, RealSaveDialog>(), s);
}
ClockService* SetService(ClockService* s) {
    return std::exchange(Slot<ClockService, RealClock>(), s);
}
ClipboardService* SetService(ClipboardService* s) {
    return std::exchange(Slot<ClipboardService, RealClipboard>(), s);
}
FileService* SetService(FileService* s) {
    return std::exchange(Slot<FileService, RealFiles>(), s);
}
ShellService* SetService(ShellService* s) {
    return std::exchange(Slot<ShellService, RealShell>(), s);
}
MessageService* SetService(MessageService* s) {
    return std::exchange(Slot<MessageService, RealMessages>(), s);
}
MemoryService* SetService(MemoryService* s) {
    return std::exchange(Slot<MemoryService, SystemMemory>(), s);
}

}  // namespace rt
