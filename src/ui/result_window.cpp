#include "ui/result_window.h"

#include <array>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "runtime/layout.h"
#include "runtime/properties.h"
#include "runtime/services.h"
#include "runtime/window.h"
#include "ui/fonts.h"
#include "ui/main_window_adapter.h"
#include "ui/out_of_memory.h"
#include "ui/window_names.h"

namespace zt {
namespace {

using rt::ControlKind;

constexpr rt::ControlLayout kControls[] = {
    {.kind = ControlKind::Button,
     .name = "按钮2",
     .place = {120, 184, 80, 24},
     .text = "到剪切版",
     .font = YaHei(12),
     .onEvent = CopyResultCommand},
    {.kind = ControlKind::Button,
     .name = "按钮1",
     .place = {201, 184, 160, 24},
     .text = "确定",
     .font = YaHei(12),
     .onEvent = CloseResultCommand},
    {.kind = ControlKind::Label,
     .name = "标签1",
     .place = {96, 16, 144, 32},
     .text = "我来播报下结果:",
     .font = YaHei(16),
     .textColour = 0x65B000,
     .backColour = rt::kFaceColour,
     .flags = rt::kAlignVCenter},
    {.kind = ControlKind::PictureBox,
     .name = "图片框1",
     .place = {16, 0, 72, 56},
     .flags = rt::kNoBorder,
     .picture = ":/zt/result-icon.png"},
    // A row's result may have millions of digits, all in one paragraph.
    {.kind = ControlKind::EditBox,
     .name = "编辑框1",
     .place = {8, 56, 456, 120},
     .font = YaHei(12),
     .textColour = 0x000000,
     .backColour = 0xFFFFFF,
     .flags = rt::kMultiLine | rt::kWordWrap | rt::kVScroll | rt::kLongText},
};

constexpr rt::WindowLayout kLayout = {
    .name = kResultWindow,
    .title = "结果",
    .outerWidth = 491,
    .outerHeight = 238,
    .controls = kControls,
    .face = rt::kLightFaceColour,
};

// Bytes per character of a row's description on its way into the edit box, at the worst
// moment: the box's own UTF-16 copy (2), and its lines and the copy the box replaces (1); and
// what the window itself takes. The description goes in as pieces, never joined here.
constexpr std::uint64_t kShownBytesPerCharacter = 3;
constexpr std::uint64_t kWindowBytes = 1 << 20;

// The cells of one row, as views that hold until the list changes or events run.
struct RowCells {
    std::string_view n, zeros, digits, value;
};

RowCells ReadRow(MainWindowAdapter& list, int row) {
    return {list.Cell(row, RowColumn::N), list.Cell(row, RowColumn::TrailingZeros),
            list.Cell(row, RowColumn::Digits), list.Cell(row, RowColumn::Result)};
}

// The most the description takes: its cells, n twice, and fewer than 64 bytes of fixed words.
std::size_t DescriptionLength(const RowCells& cells) {
    return 2 * cells.n.size() + cells.zeros.size() + cells.digits.size() + cells.value.size() + 64;
}

// The description's pieces, in order.
std::array<std::string_view, 9> Description(const RowCells& cells) {
    return {cells.n,           "的阶乘有", cells.digits, "位数，结尾有", cells.zeros,
            "个连续的0。\r\n", cells.n,    "!=",         cells.value};
}

}  // namespace

void ShowRowDetailCommand() {
    MainWindowAdapter list;
    if (!list.IsOpen()) return;
    // No selection reads as row -1, whose cells are all empty.
    const int row = list.SelectedRow();
    const std::size_t length = DescriptionLength(ReadRow(list, row));
    // The room is asked first: the list keeps what is in it, and the window is not opened.
    if (kWindowBytes + length * kShownBytesPerCharacter > rt::Memory().RoomBytes()) {
        TellNoRoomToShowResult(list.Window());
        return;
    }
    rt::WindowRef window;
    try {
        window = rt::Load(kLayout, rt::LoadMode::Modeless, list.Window());
        if (!window) return;
        // The cells are read again: loading the window may have let events run.
        rt::SetTextPieces(window, "编辑框1", Description(ReadRow(list, row)));
    } catch (const std::bad_alloc&) {
        // A half-filled box is no answer: the window goes, and the list stays as it was.
        rt::Destroy(window);
        if (list.IsOpen()) TellNoRoomToShowResult(list.Window());
    }
}

void CopyResultCommand() {
    const rt::WindowRef window = rt::Find(kResultWindow);
    if (!window) return;
    try {
        std::string text = rt::GetText(window, "", rt::Prop::Text);
        text += "\r\n";
        text += rt::GetText(window, "编辑框1", rt::Prop::Text);
        // A clipboard held by another program is no reason to bother the user.
        rt::Clipboard().SetText(text);
    } catch (const std::bad_alloc&) {
        // The texts are copies: the box and the list keep theirs.
        TellNoRoomToCopyResult(window);
    }
}

void CloseResultCommand() {
    rt::Destroy(rt::Find(kResultWindow));
}

}  // namespace zt
