// The save dialog: Qt's file dialog, with settings of this run alone.

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "runtime/layout.h"
#include "runtime/services/real_services.h"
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

}  // namespace

template <>
SaveDialogService& RealService<SaveDialogService>() {
    static RealSaveDialog real;
    return real;
}

}  // namespace rt
