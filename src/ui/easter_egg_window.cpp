#include "ui/easter_egg_window.h"

#include <array>
#include <string>
#include <string_view>

#include "runtime/convert.h"
#include "runtime/events.h"
#include "runtime/layout.h"
#include "runtime/properties.h"
#include "runtime/window.h"
#include "ui/window_names.h"

namespace zt {
namespace {

using rt::ControlKind;
using rt::Prop;

// Every control uses the system's default GUI font and has no caption of its own.
constexpr rt::ControlLayout DisplayButton(const char* name, int left) {
    return {.kind = ControlKind::Button,
            .name = name,
            .place = {left, 16, 88, 24},
            .flags = rt::kDisabled};
}

constexpr rt::ControlLayout Box(const char* name, int left, int top,
                                rt::Handler onClick = nullptr) {
    return {.kind = ControlKind::CheckBox,
            .name = name,
            .place = {left, top, 16, 24},
            .onEvent = onClick};
}

constexpr rt::ControlLayout Radio(const char* name, int left) {
    return {.kind = ControlKind::RadioButton, .name = name, .place = {left, 160, 16, 16}};
}

constexpr rt::ControlLayout BottomButton(const char* name, int left,
                                         rt::Handler onClick = nullptr) {
    return {.kind = ControlKind::Button,
            .name = name,
            .place = {left, 192, 88, 24},
            .onEvent = onClick};
}

// Only some letter boxes can complete the set: completing it on any other shows nothing
// until one of these is clicked.
constexpr rt::Handler kCompletes = LetterBoxClicked;

constexpr rt::ControlLayout kControls[] = {
    DisplayButton("按钮G1", 24),
    DisplayButton("按钮G2", 112),
    DisplayButton("按钮G3", 200),
    DisplayButton("按钮G4", 288),
    DisplayButton("按钮G5", 376),
    // "Y": the left arm, the stem, then the right arm.
    Box("选择框C1", 112, 68, kCompletes),
    Box("选择框C2", 128, 88, kCompletes),
    Box("选择框C3", 144, 108, kCompletes),
    Box("选择框C4", 144, 128, kCompletes),
    Box("选择框C5", 144, 149, kCompletes),
    Box("选择框C26", 175, 68, kCompletes),
    Box("选择框C27", 159, 88, kCompletes),
    // "U", down the left side, along the bottom and up the right side.
    Box("选择框C6", 208, 71, kCompletes),
    Box("选择框C7", 208, 91, kCompletes),
    Box("选择框C8", 208, 111, kCompletes),
    Box("选择框C9", 208, 132, kCompletes),
    Box("选择框C10", 225, 132),
    Box("选择框C11", 241, 132),
    Box("选择框C12", 241, 111),
    Box("选择框C13", 241, 91),
    Box("选择框C14", 241, 71),
    // "M", up the left side, down into the middle and up again, down the right side.
    Box("选择框C15", 264, 134),
    Box("选择框C16", 264, 114),
    Box("选择框C17", 264, 93),
    Box("选择框C18", 264, 73),
    Box("选择框C19", 282, 93, kCompletes),
    Box("选择框C20", 300, 114),
    Box("选择框C21", 317, 93),
    Box("选择框C22", 335, 73),
    Box("选择框C23", 335, 93, kCompletes),
    Box("选择框C24", 335, 114, kCompletes),
    Box("选择框C25", 335, 134),
    // Decoys; only 选择框7 matters, and only when checked.
    Box("选择框1", 336, 56),
    Box("选择框2", 112, 89),
    Box("选择框3", 112, 107),
    Box("选择框4", 264, 40),
    Box("选择框5", 280, 160),
    Box("选择框6", 88, 87),
    Box("选择框7", 112, 129),
    Box("选择框8", 296, 48),
    Box("选择框9", 168, 144),
    Box("选择框11", 174, 108),
    Box("选择框12", 190, 89),
    Box("选择框13", 192, 129),
    Radio("单选框2", 120),
    Radio("单选框1", 336),
    BottomButton("按钮1", 8),
    BottomButton("按钮2", 96),
    BottomButton("按钮3", 184),
    BottomButton("按钮4", 272),
    BottomButton("按钮5", 360, AnswerCommand),
};

constexpr int kLetterBoxes = 27;

constexpr const char* kIcons[] = {":/zt/egg-icon.png"};

constexpr rt::WindowLayout kLayout = {
    .name = kEasterEggWindow,
    .title = "彩蛋",
    .outerWidth = 482,
    .outerHeight = 279,
    .controls = kControls,
    .icons = kIcons,
};

constexpr std::array<const char*, 5> kDisplay = {"按钮G1", "按钮G2", "按钮G3", "按钮G4", "按钮G5"};
constexpr std::array<const char*, 5> kQuestion = {"你", "是", "谁", "啊", "？"};
constexpr std::array<const char*, 5> kClosing = {"你", "最", "爱", "黄", "裙"};
// The answer takes the places of the question's last three characters.
constexpr int kAnswerFrom = 2;
constexpr std::array<const char*, 3> kAnswer = {"疑", "惑", "者"};

// True when the display, from its button `first` on, reads `texts`.
template <std::size_t N>
bool DisplayReads(rt::WindowRef egg, int first, const std::array<const char*, N>& texts) {
    for (std::size_t i = 0; i < N; ++i) {
        if (rt::GetText(egg, kDisplay[first + i], Prop::Caption) != texts[i]) return false;
    }
    return true;
}

template <std::size_t N>
void ShowOnDisplay(rt::WindowRef egg, int first, const std::array<const char*, N>& texts) {
    for (std::size_t i = 0; i < N; ++i)
        rt::SetText(egg, kDisplay[first + i], Prop::Caption, texts[i]);
}

bool IsChecked(rt::WindowRef egg, std::string_view box) {
    return rt::GetInt(egg, box, Prop::Checked) != 0;
}

}  // namespace

void OpenEasterEggCommand() {
    rt::Load(kLayout);
}

bool AllLetterBoxesChecked() {
    const rt::WindowRef egg = rt::Find(kEasterEggWindow);
    if (!egg) return false;
    for (int i = 1; i <= kLetterBoxes; ++i) {
        if (!IsChecked(egg, "选择框C" + rt::IntToText(i))) return false;
    }
    return true;
}

void LetterBoxClicked() {
    if (AllLetterBoxesChecked()) ShowOnDisplay(rt::Find(kEasterEggWindow), 0, kQuestion);
}

void AnswerCommand() {
    // Held across the pause: a puzzle closed meanwhile is never touched again, not even when
    // a fresh one has been opened in its place.
    const rt::WindowRef egg = rt::Find(kEasterEggWindow);
    if (!egg || !IsChecked(egg, "单选框1") || IsChecked(egg, "选择框7")) return;
    if (DisplayReads(egg, 0, std::array{"你", "是", "谁"}))
        ShowOnDisplay(egg, kAnswerFrom, kAnswer);
    // Other handlers may run meanwhile, this one among them, and may change the display.
    rt::Delay(2000);
    if (egg.IsOpen() && DisplayReads(egg, kAnswerFrom, kAnswer)) ShowOnDisplay(egg, 0, kClosing);
}

}  // namespace zt
