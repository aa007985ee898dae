#pragma once
// Test doubles for the runtime's services.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/services.h"

namespace testsupport {

// Time stands still until the test moves it.
class FakeClock : public rt::ClockService {
  public:
    std::int64_t TickMs() override { return ticks; }
    rt::LocalDateTime Now() override { return now; }
    std::int64_t ticks = 1000;
    rt::LocalDateTime now{2012, 3, 14, 9, 5, 7};
};

// Answers each dialog with the next scripted path, or cancels (nullopt) when none is left.
class FakeSaveDialog : public rt::SaveDialogService {
  public:
    std::optional<std::string> AskSavePath(const rt::SaveDialogRequest& request,
                                           QWidget*) override {
        requests.push_back(request);
        if (answers.empty()) return std::nullopt;
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<std::optional<std::string>> answers;
    std::vector<rt::SaveDialogRequest> requests;
};

class FakeClipboard : public rt::ClipboardService {
  public:
    bool SetText(std::string_view utf8) override {
        if (!available) return false;
        text = std::string(utf8);
        return true;
    }
    std::string text;
    bool available = true;
};

// Answers at once with succeed, or, with answerLater, keeps the answers for the test to give.
class FakeShell : public rt::ShellService {
  public:
    void OpenAddress(std::string_view url, std::function<void(bool)> done) override {
        opened.emplace_back(url);
        if (answerLater) {
            pending.push_back(std::move(done));
        } else {
            done(succeed);
        }
    }
    std::vector<std::string> opened;
    bool succeed = true;
    bool answerLater = false;
    std::vector<std::function<void(bool)>> pending;
};

class FakeMessages : public rt::MessageService {
  public:
    struct Shown {
        rt::MessageKind kind;
        std::string title, text;
    };
    void Show(rt::MessageKind kind, std::string_view title, std::string_view text,
              QWidget*) override {
        shown.push_back({kind, std::string(title), std::string(text)});
    }
    std::vector<Shown> shown;
};

// The room the test sets, counting the questions.
class FakeMemory : public rt::MemoryService {
  public:
    std::uint64_t RoomBytes() override {
        ++questions;
        return room;
    }
    std::uint64_t room = std::uint64_t{1} << 40;
    int questions = 0;
};

}  // namespace testsupport
