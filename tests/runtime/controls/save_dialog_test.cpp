// What Qt draws itself, the save dialog above all: in the program's language, with the
// filter as laid out, opening fresh in every run.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include "runtime/layout.h"
#include "runtime/services.h"
#include "support/gui_test.h"

namespace {

using testsupport::GuiTest;

// Runs check on the dialog that the next modal loop shows, then closes it.
template <class Dialog, class Check>
void WhenShown(Check check) {
    QTimer::singleShot(0, [check] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        check(*dialog);
        dialog->reject();
    });
}

using QtTextsTest = GuiTest;

TEST_F(QtTextsTest, QtsOwnTextsAreChinese) {
    EXPECT_EQ(QFileDialog::tr("Save As"), QStringLiteral("另存为"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("确定"));
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("复制(&C)"));
}

TEST_F(QtTextsTest, TheSaveDialogShowsTheFilterAsLaidOutAndOpensFresh) {
    // Whatever Qt keeps for its dialogs is kept for this run only, never in the user's
    // settings, which an earlier run may have filled.
    const QString userSettings =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    bool checked = false;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("另存为"));
        EXPECT_TRUE(dialog.testOption(QFileDialog::HideNameFilterDetails));
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        EXPECT_EQ(types->count(), 1);
        EXPECT_EQ(types->currentText(), QStringLiteral("文本文件 *.txt"));
        EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("txt"));
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString start = QDir(documents).exists() ? documents : QDir::homePath();
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(start).canonicalPath());
        const QString kept =
            QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
        EXPECT_FALSE(kept.startsWith(userSettings)) << kept.toStdString();
        checked = true;
    });
    const rt::SaveDialogRequest request{"文本文件 *.txt|*.txt", "txt", "", rt::kOverwritePrompt};
    EXPECT_EQ(rt::SaveDialog().AskSavePath(request, nullptr), std::nullopt);
    EXPECT_TRUE(checked);
}

}  // namespace
