// The hidden puzzle: letters that ask, the answer that gets a reply after a pause, and all
// that may happen to it during that pause.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QTest>
#include <QTimer>

#include "app/window_names.h"
#include "runtime/properties.h"
#include "runtime/services.h"
#include "runtime/window.h"
#include "support/child_program.h"
#include "support/gui_test.h"
#include "ui/easter_egg_window.h"
#include "ui/person_clicks.h"

namespace {

using rt::Prop;
using testsupport::ClickAtCentre;
using zt::kEasterEggWindow;

constexpr const char* kQuestion = "你是谁啊？";
constexpr const char* kAnswered = "你是疑惑者";
constexpr const char* kClosing = "你最爱黄裙";

std::string LetterBox(int i) {
    return "选择框C" + std::to_string(i);
}

const std::vector<std::string>& AllBoxes() {
    static const std::vector<std::string> boxes = [] {
        std::vector<std::string> names;
        for (int i = 1; i <= 27; ++i)
            names.push_back(LetterBox(i));
        for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13})
            names.push_back("选择框" + std::to_string(i));
        return names;
    }();
    return boxes;
}

class EggTest : public testsupport::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        Reopen();
    }

    void Reopen() {
        testsupport::CloseAllWindows();
        zt::OpenEasterEggCommand();
        egg = rt::Find(kEasterEggWindow);
        ASSERT_TRUE(egg.IsOpen());
    }

    void Click(const std::string& control) {
        QTest::mouseClick(rt::WidgetOf(egg, control), Qt::LeftButton);
    }
    bool IsChecked(const std::string& control) {
        return rt::GetInt(egg, control, Prop::Checked) != 0;
    }
    int CheckedBoxes() {
        return static_cast<int>(
            std::count_if(AllBoxes().begin(), AllBoxes().end(),
                          [this](const std::string& b) { return IsChecked(b); }));
    }
    static std::string Display(rt::WindowRef window) {
        std::string shown;
        for (const char* button : {"按钮G1", "按钮G2", "按钮G3", "按钮G4", "按钮G5"})
            shown += rt::GetText(window, button, Prop::Caption);
        return shown;
    }
    std::string Display() { return Display(egg); }
    void ShowOnDisplay(const std::string& fiveCharacters) {
        const char* buttons[] = {"按钮G1", "按钮G2", "按钮G3", "按钮G4", "按钮G5"};
        const QString text = QString::fromStdString(fiveCharacters);
        for (int i = 0; i < 5; ++i) {
            const QString one = text.isEmpty() ? QString() : text.mid(i, 1);
            rt::SetText(egg, buttons[i], Prop::Caption, one.toStdString());
        }
    }

    // Without running a click handler, as if the boxes had been clicked earlier.
    void CheckLetterBoxesBut(int left) {
        for (int i = 1; i <= 27; ++i)
            rt::SetInt(egg, LetterBox(i), Prop::Checked, i == left ? 0 : 1);
    }
    void AskTheQuestion() {
        CheckLetterBoxesBut(1);
        Click(LetterBox(1));
        ASSERT_EQ(Display(), kQuestion);
    }

    // Runs `step` inside the pause that the next press of 按钮5 starts.
    static void DuringPause(std::function<void()> step) { QTimer::singleShot(0, std::move(step)); }
    void EndPause() { clock.ticks += 2000; }

    // The trace's property writes to the display and its pauses, in order.
    static std::vector<std::string> DisplayWritesAndPauses(const std::vector<std::string>& trace) {
        std::vector<std::string> kept;
        for (const std::string& line : trace) {
            if (line.starts_with("delay") || line.starts_with("EasterEggWindow.按钮G"))
                kept.push_back(line);
        }
        return kept;
    }

    testsupport::FakeClock clock;
    rt::ScopedService<rt::ClockService> clockGuard{&clock};
    // A touch of a closed window is a fatal error: it ends the test at once instead of
    // waiting on a message box.
    testsupport::FakeMessages messages;
    rt::ScopedService<rt::MessageService> messagesGuard{&messages};
    rt::WindowRef egg;
};

TEST_F(EggTest, CheckedLettersAskAndTheRightAnswerGetsAReply) {
    EXPECT_EQ(Display(), "");
    EXPECT_EQ(CheckedBoxes(), 0);
    for (int i = 1; i <= 27; ++i) {
        EXPECT_EQ(Display(), "") << i;
        ClickAtCentre(rt::WidgetOf(egg, LetterBox(i)));
    }
    EXPECT_EQ(Display(), kQuestion);
    for (const char* decoy : {"选择框1", "选择框2", "选择框3", "选择框4", "选择框5", "选择框6",
                              "选择框8", "选择框9", "选择框11", "选择框12", "选择框13"}) {
        ClickAtCentre(rt::WidgetOf(egg, decoy));  // decoys other than 选择框7 never matter
    }
    ClickAtCentre(rt::WidgetOf(egg, "单选框1"));
    const std::vector<std::string>& trace = StartTrace();
    DuringPause([this] {
        EXPECT_EQ(Display(), kAnswered);
        EndPause();
    });
    ClickAtCentre(rt::WidgetOf(egg, "按钮5"));
    EXPECT_EQ(Display(), kClosing);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "delay 2000"), 1);
    // Unchecking a letter box leaves the display; checking it again asks again.
    Click(LetterBox(1));
    EXPECT_EQ(Display(), kClosing);
    Click(LetterBox(1));
    EXPECT_EQ(Display(), kQuestion);
}

TEST_F(EggTest, OnlyTheFourteenHandledBoxesCanCompleteTheSet) {
    const std::set<int> handled = {1, 2, 3, 4, 5, 6, 7, 8, 9, 19, 23, 24, 26, 27};
    for (int last = 1; last <= 27; ++last) {
        Reopen();
        CheckLetterBoxesBut(last);
        Click(LetterBox(last));
        ASSERT_TRUE(zt::AllLetterBoxesChecked());
        if (handled.contains(last)) {
            EXPECT_EQ(Display(), kQuestion) << last;
            continue;
        }
        EXPECT_EQ(Display(), "") << last;
        Click(LetterBox(1));  // off: the set is incomplete
        EXPECT_EQ(Display(), "") << last;
        Click(LetterBox(1));
        EXPECT_EQ(Display(), kQuestion) << last;
    }
}

TEST_F(EggTest, WithoutTheRightChoiceTheAnswerButtonDoesNothingAtOnce) {
    const struct {
        const char* name;
        std::vector<std::string> clicks;
        const char* button;
    } cases[] = {
        {"the other radio button", {"单选框1", "单选框2"}, "按钮5"},
        {"no radio button", {}, "按钮5"},
        {"选择框7 checked", {"单选框1", "选择框7"}, "按钮5"},
        {"button 1", {"单选框1"}, "按钮1"},
        {"button 2", {"单选框1"}, "按钮2"},
        {"button 3", {"单选框1"}, "按钮3"},
        {"button 4", {"单选框1"}, "按钮4"},
    };
    for (const auto& c : cases) {
        Reopen();
        AskTheQuestion();
        for (const std::string& click : c.clicks)
            Click(click);
        const std::vector<std::string>& trace = StartTrace();
        Click(c.button);
        EXPECT_EQ(DisplayWritesAndPauses(trace), std::vector<std::string>{}) << c.name;
        EXPECT_EQ(Display(), kQuestion) << c.name;
    }
    // The two radio buttons are one group.
    EXPECT_FALSE(IsChecked("单选框2"));
    Click("单选框2");
    Click("单选框1");
    EXPECT_FALSE(IsChecked("单选框2"));
}

TEST_F(EggTest, WithTheRightChoiceEveryPressPausesAndOnlyTheAnswerTurnsIntoTheReply) {
    const struct {
        const char* before;
        int writesBeforePause, writesAfterPause;
        const char* after;
    } cases[] = {
        {"", 0, 0, ""},
        {kQuestion, 3, 5, kClosing},
        {kAnswered, 0, 5, kClosing},
        {kClosing, 0, 0, kClosing},
    };
    for (const auto& c : cases) {
        Reopen();
        ShowOnDisplay(c.before);
        Click("单选框1");
        const std::vector<std::string>& trace = StartTrace();
        DuringPause([this] { EndPause(); });
        Click("按钮5");
        const std::vector<std::string> seen = DisplayWritesAndPauses(trace);
        const auto pause = std::find(seen.begin(), seen.end(), "delay 2000");
        ASSERT_NE(pause, seen.end()) << c.before;
        EXPECT_EQ(pause - seen.begin(), c.writesBeforePause) << c.before;
        EXPECT_EQ(seen.end() - pause - 1, c.writesAfterPause) << c.before;
        EXPECT_EQ(Display(), c.after) << c.before;
    }
}

TEST_F(EggTest, APressDuringThePauseRunsInsideItAndTheReplyComesOnce) {
    AskTheQuestion();
    Click("单选框1");
    const std::vector<std::string>& trace = StartTrace();
    DuringPause([this] {
        EXPECT_EQ(Display(), kAnswered);
        clock.ticks += 1000;
        DuringPause([this] {
            EXPECT_EQ(Display(), kAnswered);  // the second press found no question to answer
            EndPause();                       // the end of both pauses
        });
        Click("按钮5");
        EXPECT_EQ(Display(), kClosing);
    });
    Click("按钮5");
    EXPECT_EQ(Display(), kClosing);
    const std::vector<std::string> seen = DisplayWritesAndPauses(trace);
    const std::vector<std::string> expected = {
        "EasterEggWindow.按钮G3.10=疑",
        "EasterEggWindow.按钮G4.10=惑",
        "EasterEggWindow.按钮G5.10=者",
        "delay 2000",
        "delay 2000",
        "EasterEggWindow.按钮G1.10=你",
        "EasterEggWindow.按钮G2.10=最",
        "EasterEggWindow.按钮G3.10=爱",
        "EasterEggWindow.按钮G4.10=黄",
        "EasterEggWindow.按钮G5.10=裙",
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(EggTest, AQuestionAskedAgainDuringThePauseStays) {
    AskTheQuestion();
    Click("单选框1");
    DuringPause([this] {
        Click(LetterBox(1));
        Click(LetterBox(1));
        EXPECT_EQ(Display(), kQuestion);
        EndPause();
    });
    Click("按钮5");
    EXPECT_EQ(Display(), kQuestion);
}

TEST_F(EggTest, ClosingThePuzzleDuringThePauseEndsTheCommandQuietly) {
    for (const bool reopen : {false, true}) {
        Reopen();
        AskTheQuestion();
        Click("单选框1");
        rt::WindowRef fresh;
        DuringPause([&] {
            QTest::keyClick(rt::WidgetOf(egg, ""), Qt::Key_Escape);
            ASSERT_FALSE(egg.IsOpen());
            if (reopen) {
                zt::OpenEasterEggCommand();
                fresh = rt::Find(kEasterEggWindow);
                ASSERT_TRUE(fresh.IsOpen());
                EXPECT_FALSE(fresh == egg);
            }
            EndPause();
        });
        const std::vector<std::string>& trace = StartTrace();
        Click("按钮5");
        EXPECT_EQ(DisplayWritesAndPauses(trace).back(), "delay 2000") << reopen;
        if (reopen) {
            ASSERT_TRUE(fresh.IsOpen());
            EXPECT_EQ(Display(fresh), "");
            for (const std::string& box : AllBoxes())
                EXPECT_EQ(rt::GetInt(fresh, box, Prop::Checked), 0) << box;
            EXPECT_EQ(rt::GetInt(fresh, "单选框1", Prop::Checked), 0);
        }
    }
}

TEST_F(EggTest, APersonCanClickEveryBoxAtItsCentre) {
    // Neighbours overlap; whatever lies on top at a box's centre is what the click toggles.
    int checked = 0;
    for (const std::string& box : AllBoxes()) {
        ClickAtCentre(rt::WidgetOf(egg, box));
        EXPECT_TRUE(IsChecked(box)) << box;
        EXPECT_EQ(CheckedBoxes(), ++checked) << box;
    }
}

TEST(EggLifetime, TheProgramKeepsRunningWithThePuzzleOpenAndEndsWhenItCloses) {
    const testsupport::ChildOutcome outcome =
        testsupport::RunChildProgram(QStringLiteral(EGG_LIFETIME_PROBE), {});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.lines, (QStringList{"main window closed", "puzzle open", "program ended"}));
}

}  // namespace
