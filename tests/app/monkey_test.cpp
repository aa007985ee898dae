// The whole program under a person who does anything at random, from a seed: values typed and
// pasted (negative, full-width, empty, huge), every button, the check box, clicks and double
// clicks on rows, every window opened and closed, lists saved, while jobs of n up to 10^6 run
// and the main window closes at random moments. Each close of the main window ends a run of
// the program, and the next run starts afresh, until the actions are spent. Nothing may end
// in a fatal error, every run must end with every window closed and the busy pointer gone,
// and every row of every saved file must be exact against GMP.
//
//   ZT_MONKEY_SEEDS    seeds, separated by commas (default 1,2,3)
//   ZT_MONKEY_ACTIONS  actions for each seed (default 300)
//
// A seed fixes the actions and the values typed; where they fall in the work also depends on
// how fast the machine is, so a run that fails is worth repeating with its seed a few times.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>

#if defined(__linux__)
#include <unistd.h>
#endif

#include "export/build_export_text.h"
#include "factorial/factorial_cache.h"
#include "runtime/convert.h"
#include "runtime/events.h"
#include "runtime/program.h"
#include "runtime/properties.h"
#include "runtime/services.h"
#include "runtime/window.h"
#include "support/factorial_oracle.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/gui_test.h"
#include "support/typing.h"
#include "ui/main_commands.h"
#include "ui/main_window.h"
#include "ui/window_names.h"

namespace {

struct MonkeySettings {
    std::vector<std::uint64_t> seeds{1, 2, 3};
    int actions = 300;
};

MonkeySettings SettingsFromEnvironment() {
    MonkeySettings settings;
    if (const char* seeds = std::getenv("ZT_MONKEY_SEEDS"); seeds && *seeds) {
        settings.seeds.clear();
        std::stringstream list(seeds);
        for (std::string seed; std::getline(list, seed, ',');)
            if (!seed.empty()) settings.seeds.push_back(std::stoull(seed));
    }
    if (const char* actions = std::getenv("ZT_MONKEY_ACTIONS"); actions && *actions)
        settings.actions = std::stoi(actions);
    return settings;
}

// What the process holds in memory; 0 where it cannot be told.
std::uint64_t ResidentBytes() {
#if defined(__linux__)
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0, resident = 0;
    if (statm >> size >> resident)
        return resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
#endif
    return 0;
}

// The machine's room, but never more than a budget above what the process held when the test
// began: a table that nobody stops then ends where a small machine would end it.
class BoundedMemory final : public rt::MemoryService {
  public:
    static constexpr std::uint64_t kBudget = std::uint64_t{1} << 30;

    std::uint64_t RoomBytes() override {
        const std::uint64_t room = real_->RoomBytes();
        const std::uint64_t held = ResidentBytes();
        if (held == 0) return room;
        const std::uint64_t left = held < ceiling_ ? ceiling_ - held : 0;
        return std::min(room, left);
    }

  private:
    rt::MemoryService* real_ = &rt::Memory();  // made before this is installed
    std::uint64_t ceiling_ = ResidentBytes() + kBudget;
};

// Time runs twenty times as fast as on the wall: the puzzle's pause of two seconds takes a
// tenth of one, and the busy pointer comes at once.
class FastClock final : public rt::ClockService {
  public:
    FastClock() { wall_.start(); }
    std::int64_t TickMs() override { return wall_.elapsed() * 20; }
    rt::LocalDateTime Now() override { return {2012, 3, 14, 9, 5, 7}; }

  private:
    QElapsedTimer wall_;
};

// Answers with a fresh file in the folder, the last one again, or a cancel.
class MonkeySaveDialog final : public rt::SaveDialogService {
  public:
    MonkeySaveDialog(const testsupport::TemporaryFolder& folder, std::mt19937_64& random)
        : folder_(folder), random_(random) {}

    std::optional<std::string> AskSavePath(const rt::SaveDialogRequest&, QWidget*) override {
        const unsigned pick = random_() % 8;
        if (pick == 0) return std::nullopt;
        if (pick > 2 || saves == 0) ++saves;  // else the last file is replaced
        return folder_.PathOf(("save-" + std::to_string(saves) + ".txt").c_str());
    }
    int saves = 0;

  private:
    const testsupport::TemporaryFolder& folder_;
    std::mt19937_64& random_;
};

// The pieces of an export line around its cells, as the file holds them.
struct ExportPieces {
    std::string rowsFrom = rt::ToGbk("共枚举");
    std::string rowsTo = rt::ToGbk("个数字");
    std::string headerEnd = rt::ToGbk("）\r\n");
    std::string afterN = rt::ToGbk("! = 结果末尾的0数：<");
    std::string afterZeros = rt::ToGbk(">    结果位数：[");
    std::string afterDigits = rt::ToGbk("] 结果：");
};

bool AllDigits(std::string_view text, bool signAllowed = false) {
    if (signAllowed && !text.empty() && text[0] == '-') text.remove_prefix(1);
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct SavedRows {
    int rows = 0;
    int removed = 0;  // read as empty: the list was cleared while the file was written
    int withoutText = 0;
};

// Checks every row of a saved file; the failures name the file and the line.
SavedRows CheckSavedFile(const std::string& path, testsupport::FactorialOracle& oracle) {
    static const ExportPieces pieces;
    SavedRows saved;
    const std::string bytes = testsupport::ReadFile(path);
    const std::size_t countAt = bytes.find(pieces.rowsFrom);
    const std::size_t countEnd = bytes.find(pieces.rowsTo, countAt);
    const std::size_t body = bytes.find(pieces.headerEnd, countEnd);
    if (countAt == std::string::npos || countEnd == std::string::npos ||
        body == std::string::npos) {
        ADD_FAILURE() << path << ": no header";
        return saved;
    }
    const std::size_t from = countAt + pieces.rowsFrom.size();
    const int rows = std::stoi(bytes.substr(from, countEnd - from));
    std::size_t at = body + pieces.headerEnd.size();
    for (int line = 1; line <= rows; ++line) {
        const std::size_t end = std::min(bytes.find("\r\n", at), bytes.size());
        const std::string_view row = std::string_view(bytes).substr(at, end - at);
        at = end + 2;
        const std::size_t nEnd = row.find(pieces.afterN);
        const std::size_t zerosEnd = row.find(pieces.afterZeros, nEnd);
        const std::size_t digitsEnd = row.find(pieces.afterDigits, zerosEnd);
        if (digitsEnd == std::string_view::npos) {
            ADD_FAILURE() << path << " line " << line << ": not a row";
            continue;
        }
        const std::string_view n = row.substr(0, nEnd);
        const std::size_t zerosFrom = nEnd + pieces.afterN.size();
        const std::string_view zeros = row.substr(zerosFrom, zerosEnd - zerosFrom);
        const std::size_t digitsFrom = zerosEnd + pieces.afterZeros.size();
        const std::string_view digits = row.substr(digitsFrom, digitsEnd - digitsFrom);
        const std::string_view text = row.substr(digitsEnd + pieces.afterDigits.size());
        ++saved.rows;
        if (n.empty() && zeros.empty() && digits.empty() && text.empty()) {
            ++saved.removed;
            continue;
        }
        if (!AllDigits(n, true) || !AllDigits(zeros) || !AllDigits(digits)) {
            ADD_FAILURE() << path << " line " << line << ": cells " << n << ", " << zeros << ", "
                          << digits;
            continue;
        }
        if (text.empty()) ++saved.withoutText;
        const std::string wrong =
            oracle.Check(static_cast<std::int32_t>(std::stol(std::string(n))), zeros, digits, text);
        EXPECT_EQ(wrong, "") << path << " line " << line << ": the row of " << n;
    }
    EXPECT_GE(at, bytes.size()) << path << ": more lines than the header says";
    return saved;
}

// Clicks and double clicks as a person makes them: through the window system at a point of
// the window, so that a disabled window or whatever lies on top has its say.
void ClickAt(QWidget* widget, QPoint local, bool twice = false) {
    QWidget* top = widget->window();
    const QPoint at = widget->mapTo(top, local);
    if (twice) {
        QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, at);
    } else {
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at);
    }
}

class Monkey {
  public:
    Monkey(std::uint64_t seed, int actions, std::mt19937_64& random)
        : random_(random), left_(actions) {
        random_.seed(seed);
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    }

    bool ActionsLeft() const { return left_ > 0; }

    // One run of the program: the main window, the message loop until the last window has
    // closed, and what must hold then.
    void RunProgramOnce() {
        zt::ReleaseFactorialCache();
        zt::InitFactorialCache();
        zt::StopRequested = 0;
        ASSERT_TRUE(rt::Load(zt::MainWindowLayout()).IsOpen());
        ++runs;
        timer_.start(0);
        rt::RunMessageLoop();
        timer_.stop();
        EXPECT_TRUE(rt::OpenWindows().empty());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(zt::ExportBuildRunning());
        testsupport::CloseAllWindows();  // deletes what closed
    }

    int runs = 0;
    int done = 0;
    int closesDuringWork = 0;  // of the main window, while long work let events run

  private:
    static constexpr int kMostNested = 4;  // commands that wait, one inside another

    struct Action {
        int weight;
        const char* window;
        bool waits;  // runs the work or a window of its own, and events with it
        std::function<void(rt::WindowRef)> act;
        bool closesMain = false;
    };

    void Tick() {
        if (rt::IsQuitting() || rt::OpenWindows().empty()) return;
        // Armed first, so that the next action comes while this one waits for its work; and
        // sooner while work runs, where the program is most easily caught out.
        timer_.start(static_cast<int>(random_() % (rt::InLongWork() ? 4 : 16)));
        if (left_ <= 0) {
            CloseOne();
            return;
        }
        --left_;
        ++done;
        const std::vector<const Action*> open = OpenActions();
        if (open.empty()) return;
        // The main window closes more often while long work runs: where a close is hardest
        // to take.
        const auto weight = [](const Action* a) {
            return a->closesMain && rt::InLongWork() ? 4 * a->weight : a->weight;
        };
        int total = 0;
        for (const Action* a : open)
            total += weight(a);
        int pick = static_cast<int>(random_() % static_cast<unsigned>(total));
        const Action* chosen = open.back();
        for (const Action* a : open) {
            if ((pick -= weight(a)) < 0) {
                chosen = a;
                break;
            }
        }
        ++depth_;
        chosen->act(rt::Find(chosen->window));
        --depth_;
    }

    std::vector<const Action*> OpenActions() const {
        std::vector<const Action*> open;
        for (const Action& a : actions_) {
            if (rt::Find(a.window).IsOpen() && (!a.waits || depth_ < kMostNested))
                open.push_back(&a);
        }
        return open;
    }

    // Once the actions are spent: one window after another, as its close box closes it.
    void CloseOne() {
        for (rt::Window* w : rt::OpenWindows()) {
            if (w->isEnabled()) {
                w->close();
                return;
            }
        }
    }

    // A disabled window ignores its close box, and keys go to the window that is enabled.
    void CloseBox(rt::WindowRef window) {
        QWidget* w = rt::WidgetOf(window, "");
        if (!w->isEnabled()) return;
        NoteClose(window);
        w->close();
    }

    void Escape(rt::WindowRef window) {
        QWidget* w = rt::WidgetOf(window, "");
        if (!w->isEnabled()) return;
        NoteClose(window);
        QTest::keyClick(w, Qt::Key_Escape);
    }

    void NoteClose(rt::WindowRef window) {
        if (window == rt::Find(zt::kMainWindow) && rt::InLongWork()) ++closesDuringWork;
    }

    void Click(rt::WindowRef window, const char* control) {
        QWidget* widget = rt::WidgetOf(window, control);
        if (widget) ClickAt(widget, widget->rect().center());
    }

    // Mostly small n, now and then one up to 10^6 (or up to 10^5 for a table's range, whose
    // rows come one after another), and odd texts: negative, full-width, empty, huge, junk.
    std::string Value(bool forRange = false) {
        static const char* const kOdd[] = {
            "",      "-5",         "-2147483648",  "１２３",     "－７",  "　42", "abc",
            "12abc", "2147483647", "999999999999", "4294967296", "00017", " 9"};
        switch (random_() % 10) {
            case 0:
            case 1:
                return kOdd[random_() % std::size(kOdd)];
            case 2:
                return std::to_string(forRange ? random_() % 100000 : 100000 + random_() % 900001);
            case 3:
            case 4:
                return std::to_string(random_() % (forRange ? 20000 : 100000));
            default:
                return std::to_string(random_() % 5000);
        }
    }

    // A table of a few hundred rows at most, unless an odd value makes it longer: the stop
    // button, a close or the memory ends those.
    std::string RangeEnd(rt::WindowRef main) {
        if (random_() % 6 == 0) return Value(true);
        const std::int32_t from = rt::TextToInt(rt::GetText(main, "组合框1", rt::Prop::ComboText));
        return std::to_string(static_cast<std::int64_t>(from) + random_() % 300);
    }

    // Every step below may let events run, other actions among them, which may close the
    // window: its widgets are held by QPointer and looked at before each step.

    // Replaces the box's text by typing: ASCII as key presses, anything else the way an input
    // method commits it. A person cannot type into a disabled window.
    static void Type(QPointer<QLineEdit> edit, const std::string& text) {
        if (!edit || !edit->isEnabled()) return;
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (edit) QTest::keyClick(edit, Qt::Key_Delete);
        for (const QChar c : QString::fromUtf8(text.c_str())) {
            if (!edit) return;
            testsupport::TypeCharacter(edit, c);
        }
    }

    static QLineEdit* EditOf(rt::WindowRef window, const char* control) {
        QWidget* widget = rt::WidgetOf(window, control);
        if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->lineEdit();
        return qobject_cast<QLineEdit*>(widget);
    }

    void Paste(QPointer<QLineEdit> edit) {
        if (!edit || !edit->isEnabled()) return;
        // What the result window copied last, or a value copied from elsewhere.
        if (random_() % 2 == 0)
            QGuiApplication::clipboard()->setText(QString::fromStdString(Value()));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (edit) QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }

    void PickItem(rt::WindowRef main, const char* control) {
        const QPointer<QComboBox> combo = qobject_cast<QComboBox*>(rt::WidgetOf(main, control));
        if (!combo || !combo->isEnabled()) return;
        combo->setFocus();
        const int steps = 1 + static_cast<int>(random_() % 4);
        for (int i = 0; i < steps && combo; ++i)
            QTest::keyClick(combo, random_() % 3 == 0 ? Qt::Key_Up : Qt::Key_Down);
    }

    // Clicks a row of the list, or double-clicks it, or presses Enter on it.
    void Row(rt::WindowRef main, int how) {
        const QPointer<QTableView> list =
            qobject_cast<QTableView*>(rt::WidgetOf(main, "超级列表框1"));
        if (!list || list->model()->rowCount() == 0) return;
        const QModelIndex index =
            list->model()->index(static_cast<int>(random_() % list->model()->rowCount()),
                                 static_cast<int>(random_() % 4));
        list->scrollTo(index);
        ClickAt(list->viewport(), list->visualRect(index).center(), how == 1);
        if (how == 2 && list && list->isEnabled()) QTest::keyClick(list, Qt::Key_Return);
    }

    void EggBox(rt::WindowRef egg) {
        static const char* const kBoxes[] = {
            "选择框C1",  "选择框C2",  "选择框C3",  "选择框C4",  "选择框C5",  "选择框C6",
            "选择框C7",  "选择框C8",  "选择框C9",  "选择框C10", "选择框C11", "选择框C12",
            "选择框C13", "选择框C14", "选择框C15", "选择框C16", "选择框C17", "选择框C18",
            "选择框C19", "选择框C20", "选择框C21", "选择框C22", "选择框C23", "选择框C24",
            "选择框C25", "选择框C26", "选择框C27", "选择框7",   "选择框1",   "单选框1",
            "单选框2",   "按钮1",     "按钮2"};
        Click(egg, kBoxes[random_() % std::size(kBoxes)]);
    }

    std::mt19937_64& random_;
    int left_;
    int depth_ = 0;
    QTimer timer_;

    const char* const kMain = zt::kMainWindow;
    const std::vector<Action> actions_ = {
        {10, kMain, false, [this](rt::WindowRef w) { Type(EditOf(w, "编辑框1"), Value()); }},
        {3, kMain, false, [this](rt::WindowRef w) { Paste(EditOf(w, "编辑框1")); }},
        {4, kMain, false, [this](rt::WindowRef w) { Type(EditOf(w, "组合框1"), Value(true)); }},
        {4, kMain, false, [this](rt::WindowRef w) { Type(EditOf(w, "组合框2"), RangeEnd(w)); }},
        {1, kMain, false, [this](rt::WindowRef w) { Paste(EditOf(w, "组合框2")); }},
        {2, kMain, false,
         [this](rt::WindowRef w) { PickItem(w, random_() % 2 ? "组合框1" : "组合框2"); }},
        {10, kMain, true, [this](rt::WindowRef w) { Click(w, "按钮1"); }},
        {6, kMain, true, [this](rt::WindowRef w) { Click(w, "按钮3"); }},
        {5, kMain, false, [this](rt::WindowRef w) { Click(w, "按钮2"); }},
        {3, kMain, false, [this](rt::WindowRef w) { Click(w, "按钮6"); }},
        {3, kMain, false, [this](rt::WindowRef w) { Click(w, "选择框1"); }},
        {4, kMain, true, [this](rt::WindowRef w) { Click(w, "按钮4"); }},
        {2, kMain, true, [this](rt::WindowRef w) { Click(w, "按钮5"); }},
        {3, kMain, false, [this](rt::WindowRef w) { Row(w, 0); }},
        {3, kMain, false, [this](rt::WindowRef w) { Row(w, 1); }},
        {1, kMain, false, [this](rt::WindowRef w) { Row(w, 2); }},
        {2, kMain, false, [this](rt::WindowRef w) { Escape(w); }, true},
        {1, kMain, false, [this](rt::WindowRef w) { CloseBox(w); }, true},
        {2, zt::kResultWindow, false, [this](rt::WindowRef w) { Click(w, "按钮2"); }},
        {1, zt::kResultWindow, false, [this](rt::WindowRef w) { Click(w, "按钮1"); }},
        {1, zt::kResultWindow, false, [this](rt::WindowRef w) { Escape(w); }},
        {2, zt::kAboutWindow, false, [this](rt::WindowRef w) { Click(w, "图片框1"); }},
        {1, zt::kAboutWindow, false,
         [this](rt::WindowRef w) { Click(w, random_() % 2 ? "超级链接框2" : "超级链接框3"); }},
        {2, zt::kAboutWindow, false, [this](rt::WindowRef w) { Escape(w); }},
        {1, zt::kAboutWindow, false, [this](rt::WindowRef w) { CloseBox(w); }},
        {5, zt::kEasterEggWindow, false, [this](rt::WindowRef w) { EggBox(w); }},
        {2, zt::kEasterEggWindow, true, [this](rt::WindowRef w) { Click(w, "按钮5"); }},
        {1, zt::kEasterEggWindow, false, [this](rt::WindowRef w) { CloseBox(w); }},
        {1, zt::kExportProgressWindow, false, [this](rt::WindowRef w) { CloseBox(w); }},
    };
};

class MonkeyTest : public testsupport::GuiTest {
  protected:
    FastClock clock;
    BoundedMemory memory;
    testsupport::FakeShell shell;  // the about box's links open nothing
    rt::ScopedService<rt::ClockService> clockGuard{&clock};
    rt::ScopedService<rt::MemoryService> memoryGuard{&memory};
    rt::ScopedService<rt::ShellService> shellGuard{&shell};
};

TEST_F(MonkeyTest, RandomUseNeverEndsInAFatalErrorAndEverySavedRowIsExact) {
    const MonkeySettings settings = SettingsFromEnvironment();
    for (const std::uint64_t seed : settings.seeds) {
        SCOPED_TRACE("ZT_MONKEY_SEEDS=" + std::to_string(seed));
        testsupport::TemporaryFolder folder;
        ASSERT_TRUE(folder.IsValid());
        std::mt19937_64 random;
        MonkeySaveDialog dialog(folder, random);
        const rt::ScopedService<rt::SaveDialogService> dialogGuard(&dialog);
        Monkey monkey(seed, settings.actions, random);
        while (monkey.ActionsLeft() && !HasFatalFailure())
            monkey.RunProgramOnce();

        for (const testsupport::FakeMessages::Shown& shown : messages.shown)
            EXPECT_NE(shown.kind, rt::MessageKind::Error) << shown.title << ": " << shown.text;
        testsupport::FactorialOracle oracle;
        SavedRows total;
        int files = 0;
        for (const QString& name : folder.Contents()) {
            ASSERT_TRUE(name.startsWith(QStringLiteral("save-")) &&
                        name.endsWith(QStringLiteral(".txt")))
                << "left behind: " << name.toStdString();
            const SavedRows saved =
                CheckSavedFile(folder.PathOf(name.toUtf8().constData()), oracle);
            total.rows += saved.rows;
            total.removed += saved.removed;
            total.withoutText += saved.withoutText;
            ++files;
        }
        std::printf(
            "seed %llu: %d actions in %d runs of the program, %d closes during work; %d files "
            "saved of %d asked for, %d rows checked (%d without their text, %d removed while "
            "saved); %zu messages\n",
            static_cast<unsigned long long>(seed), monkey.done, monkey.runs,
            monkey.closesDuringWork, files, dialog.saves, total.rows, total.withoutText,
            total.removed, messages.shown.size());
        messages.shown.clear();
    }
}

}  // namespace
