// The shell's "open" for web addresses, else the program registered for .htm files.

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

#include "runtime/platform/platform.h"
#include "runtime/services/real_services.h"
#include "runtime/windows/qt_text.h"

namespace rt {
namespace {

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

}  // namespace

template <>
ShellService& RealService<ShellService>() {
    static RealShell real;
    return real;
}

}  // namespace rt
