#include "runtime/services.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <utility>

#include "runtime/file_replacement.h"
#include "runtime/layout.h"
#include "runtime/platform/memory_room.h"
#include "runtime/platform/platform.h"
#include "runtime/windows/qt_text.h"

namespace rt {
namespace {

// "description|pattern|description|pattern" -> Qt's "description (pattern);;...".
QString QtFilter(const std::string& filter) {
    const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

// Where a dialog opens before anything was chosen in this run.
QString StartFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

class RealSaveDialog final : public SaveDialogService {
  public:
    RealSaveDialog() {
        // Qt's file dialog keeps its folder, history and view in the user's Qt settings and
        // opens the next run where the last one saved. The program keeps nothing between
        // runs, so those settings live in a folder of this run alone.
        if (!runSettings_.isValid()) return;
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, runSettings_.path());
    }

    std::optional<std::string> AskSavePath(const SaveDialogRequest& request,
                                           QWidget* parent) override {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The filter shows its description only, which already names the pattern.
        QFileDialog::Options options = QFileDialog::HideNameFilterDetails;
        if (!(request.options & kOverwritePrompt)) options |= QFileDialog::DontConfirmOverwrite;
        dialog.setOptions(options);
        dialog.setNameFilter(QtFilter(request.filter));
        dialog.setDefaultSuffix(ToQString(request.defaultSuffix));
        if (request.initialPath.empty()) {
            dialog.setDirectory(StartFolder());
        } else {
            dialog.selectFile(ToQString(request.initialPath));
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return ToUtf8(dialog.selectedFiles().front());
    }

  private:
    QTemporaryDir runSettings_;
};

class RealClock final : public ClockService {
  public:
    RealClock() { started_.start(); }
    std::int64_t TickMs() override { return started_.elapsed(); }
    LocalDateTime Now() override {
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
    CollectedReplacement(FileService& files, std::string_view path) : files_(files), path_(path) {}
    bool Write(std::string_view bytes) override {
        bytes_.append(bytes);
        return true;
    }
    FileWriteResult Commit() override { return files_.WriteWholeFile(path_, bytes_); }

  private:
    FileService& files_;
    std::string path_;
    std::string bytes_;
};

// The desktop's "open" run as a child process whose exit code tells whether it opened the
// address. It belongs to the application object: a program that ends while the opener still
// runs (it may wait for the browser it started) stops the opener, not the browser.
class OpenerProcess final : public QProcess {
  public:
    using QProcess::QProcess;
    ~OpenerProcess() override {
        if (state() == NotRunning) return;
        blockSignals(true);  // nothing is reported, nor tried instead, while the program ends
        kill();
        waitForFinished(1000);
    }
};

class RealShell final : public ShellService {
  public:
    void OpenAddress(std::string_view url, std::function<void(bool)> done) override {
        const QString address = ToQString(url);
        const std::string opener = platform::ShellOpenProgram();
        if (opener.empty()) {
            done(QDesktopServices::openUrl(QUrl(address)) || platform::OpenWithHtmHandler(url));
            return;
        }
        auto* process = new OpenerProcess(QCoreApplication::instance());
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->setStandardInputFile(QProcess::nullDevice());
        // Called once: after the opener has ended, or when it could not be started.
        auto answer = [process, target = std::string(url), done](bool opened) {
            process->disconnect();
            process->deleteLater();
            done(opened || platform::OpenWithHtmHandler(target));
        };
        QObject::connect(process, &QProcess::finished,
                         [answer](int code, QProcess::ExitStatus status) {
                             answer(status == QProcess::NormalExit && code == 0);
                         });
        QObject::connect(process, &QProcess::errorOccurred, [answer](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) answer(false);
        });
        process->start(ToQString(opener), QStringList{address});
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
        box.exec();
    }
};

template <class Service, class Real>
Service*& Slot() {
    static Service* current = nullptr;
    return current;
}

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
