#pragma once
// The main window with rows in its list, a scripted save dialog, a fixed clock, recorded
// file writes and message boxes; and actions to run at the export's event processing.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "runtime/convert.h"
#include "runtime/properties.h"
#include "runtime/window.h"
#include "runtime/windows/trace.h"
#include "support/fakes.h"
#include "support/gui_test.h"
#include "support/list_rows.h"
#include "ui/main_commands.h"
#include "ui/main_window.h"
#include "ui/window_names.h"

namespace exporttest {

inline constexpr const char* kList = "超级列表框1";

class RecordingFiles : public rt::FileService {
  public:
    struct Write {
        std::string path, bytes;
    };
    rt::FileWriteResult WriteWholeFile(std::string_view path, std::string_view bytes) override {
        writes.push_back({std::string(path), std::string(bytes)});
        return {true, {}};
    }
    std::vector<Write> writes;
};

// The header of an export made at 9:05:07 on 14 March 2012, up to its line break.
inline std::string Header(int rows, const std::string& label2) {
    return "阶乘表！\r\n\r\n由 Zuv!Tarvo 软件自动生成\r\n \r\n\r\n共枚举" + std::to_string(rows) +
           "个数字 (生成于2012年3月14日9时5分7秒  " + label2 + "）\r\n";
}

inline std::string RowLine(const std::string& n, const std::string& zeros,
                           const std::string& digits, const std::string& value) {
    return n + "! = 结果末尾的0数：<" + zeros + ">    结果位数：[" + digits + "] 结果：" + value;
}

class ExportTest : public testsupport::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        main = rt::Load(zt::MainWindowLayout());
    }
    void TearDown() override {
        rt::SetTraceSink({});
        GuiTest::TearDown();
    }

    void AddRow(const std::string& n, const std::string& zeros, const std::string& digits,
                const std::string& value) {
        testsupport::AddListRow(main, n, zeros, digits, value);
    }
    // Rows "1" .. "count" whose cells are short and tell the row apart.
    void AddNumberedRows(int count) {
        for (int i = 1; i <= count; ++i) {
            const std::string n = std::to_string(i);
            AddRow(n, "0", std::to_string(n.size()), n);
        }
    }
    std::string NumberedLines(int count, bool withResults = true) {
        std::string lines;
        for (int i = 1; i <= count; ++i) {
            const std::string n = std::to_string(i);
            if (i > 1) lines += "\r\n";
            lines += RowLine(n, "0", std::to_string(n.size()), withResults ? n : "");
        }
        return lines;
    }

    // Runs the export to the path; gives the bytes written, or "" when nothing was.
    std::string Export(const std::string& path = "/exports/list.txt") {
        dialog.answers.push_back(path);
        const std::size_t before = files.writes.size();
        zt::SaveListCommand();
        return files.writes.size() > before ? files.writes.back().bytes : std::string();
    }

    // Each action runs at the next time the export processes pending events, in order.
    // The trace also records what the program wrote to its controls meanwhile.
    void AtEventProcessing(std::vector<std::function<void()>> actions) {
        pending_.assign(actions.begin(), actions.end());
        trace.clear();
        rt::SetTraceSink([this](const std::string& line) {
            trace.push_back(line);
            if (line == "events" && !pending_.empty() && !acting_) {
                const std::function<void()> action = pending_.front();
                pending_.pop_front();
                acting_ = true;
                action();
                acting_ = false;
            }
        });
    }
    // The trace lines that name the window, and the event processing.
    std::vector<std::string> TraceOf(const std::string& window) const {
        std::vector<std::string> lines;
        for (const std::string& line : trace) {
            if (line == "events" || line.rfind(window + ".", 0) == 0) lines.push_back(line);
        }
        return lines;
    }

    rt::WindowRef main;
    testsupport::FakeSaveDialog dialog;
    testsupport::FakeClock clock;
    RecordingFiles files;  // message boxes go to the base fixture's messages
    std::vector<std::string> trace;

  private:
    rt::ScopedService<rt::SaveDialogService> dialogGuard_{&dialog};
    rt::ScopedService<rt::ClockService> clockGuard_{&clock};
    rt::ScopedService<rt::FileService> filesGuard_{&files};
    std::deque<std::function<void()>> pending_;
    bool acting_ = false;
};

}  // namespace exporttest
