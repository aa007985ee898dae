// The program itself under a memory limit that low_memory_test sets before it starts, as
// prlimit would. Arguments: a scenario and the path to save the list to.
//   size:  a short table, then it tells what the process holds ("inuse=") and ends.
//   table: a table from 0 to 60000 that outgrows the limit. The message box that ends it is
//          read and closed like a person would; then the rows are told, the list is saved
//          through the save dialog, and the window is closed.
// It prints key=value lines for the test, then "program ended" once the program's start
// routine has returned; a crash shows as the exit status.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "runtime/program.h"
#include "runtime/properties.h"
#include "runtime/window.h"
#include "support/cell_fingerprint.h"
#include "support/scripted_program.h"
#include "ui/main_commands.h"
#include "ui/window_names.h"

namespace {

const char* scenario = "";
const char* savePath = "";

void Say(const char* key, const std::string& value) {
    std::printf("%s=%s\n", key, value.c_str());
    std::fflush(stdout);
}

// What the kernel holds an address-space limit against.
std::string InUse() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmSize:")) return std::to_string(std::stoull(line.substr(7)) * 1024);
    }
    return "0";
}

void RunTable(rt::WindowRef main, const char* from, const char* to) {
    static_cast<QComboBox*>(rt::WidgetOf(main, "组合框1"))->setEditText(QString::fromLatin1(from));
    static_cast<QComboBox*>(rt::WidgetOf(main, "组合框2"))->setEditText(QString::fromLatin1(to));
    zt::ComputeTableCommand();
}

// Every row holds n!'s own figures: the next n, as many digits as its count says, no leading
// zero, and as many trailing zeros as its count says.
bool RowsAreWhole(rt::WindowRef main) {
    const int rows = rt::ListRowCount(main, "超级列表框1");
    for (int r = 0; r < rows; ++r) {
        const std::string_view text = rt::ListCellView(main, "超级列表框1", r, 3);
        const std::size_t zeros = text.size() - 1 - text.find_last_not_of('0');
        if (rt::ListCellView(main, "超级列表框1", r, 0) != std::to_string(r) || text.empty() ||
            text.front() == '0' ||
            rt::ListCellView(main, "超级列表框1", r, 2) != std::to_string(text.size()) ||
            rt::ListCellView(main, "超级列表框1", r, 1) != std::to_string(zeros))
            return false;
    }
    return true;
}

// Every cell: what the saved file is to hold.
std::string ListFingerprint(rt::WindowRef main) {
    testsupport::CellFingerprint fingerprint;
    for (int r = 0; r < rt::ListRowCount(main, "超级列表框1"); ++r) {
        for (int c = 0; c < 4; ++c)
            fingerprint.Add(rt::ListCellView(main, "超级列表框1", r, c));
    }
    return fingerprint.Text();
}

// Answers the modal window that comes up, as a person would: a message box is read and
// closed, the save dialog is given the path.
void AnswerModalWindows() {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            Say("message", box->text().toStdString());
            box->accept();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            dialog->selectFile(QString::fromUtf8(savePath));
            QMetaObject::invokeMethod(dialog, "accept");  // as the Save button does
        }
    });
    timer->start(20);
}

void Script() {
    const rt::WindowRef main = rt::Find(zt::kMainWindow);
    if (std::strcmp(scenario, "size") == 0) {
        RunTable(main, "0", "256");
        Say("inuse", InUse());
    } else {
        AnswerModalWindows();
        RunTable(main, "0", "60000");
        Say("rows", std::to_string(rt::ListRowCount(main, "超级列表框1")));
        Say("label1", rt::GetText(main, "标签1", rt::Prop::Text));
        Say("label2", rt::GetText(main, "标签2", rt::Prop::Text));
        Say("stopDisabled", std::to_string(rt::GetInt(main, "按钮2", rt::Prop::Disabled)));
        Say("barVisible", std::to_string(rt::GetInt(main, "进度条1", rt::Prop::Visible)));
        Say("rowsWhole", std::to_string(RowsAreWhole(main)));
        Say("fingerprint", ListFingerprint(main));
        zt::SaveListCommand();
        Say("saved", "1");
    }
    rt::WidgetOf(main, "")->close();
}

int Start() {
    return testsupport::RunScriptedProgram(Script);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) scenario = argv[1];
    if (argc > 2) savePath = argv[2];
    return rt::RunProgram(argc, argv, Start);
}
