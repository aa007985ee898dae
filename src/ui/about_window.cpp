/*
 * Lays out the about box and opens it. AboutCommand, bound to a button of the main window, loads
 * kLayout modally over that window and holds its caller until the box is closed. Once the box is
 * created, the runtime calls AboutCreated through onCreated, which finds the window again by name
 * and attaches a tooltip to its large picture. A click on that picture goes to
 * OpenEasterEggCommand.
 */
#include "ui/about_window.h"

#include "runtime/properties.h"
#include "runtime/window.h"
#include "ui/easter_egg_window.h"
#include "ui/fonts.h"
#include "ui/window_names.h"

namespace zt {
namespace {

using rt::ControlKind;
using rt::kAlignCenter;
using rt::kFaceColour;

// Borderless, so that they read as plain text; typing into them changes only what they show.
constexpr std::uint32_t kPlainTextBox = rt::kMultiLine | rt::kNoBorder;

// The literals join into one string, with \r\n as the line break in the multi-line box. The
// closing example counts the factors of five in 100!: 100/5 = 20 plus 100/25 = 4 gives 24 zeros,
// and the next power, 125, is already above 100.
constexpr const char* kDescription =
    "阶乘就是 n!=n*(n-1)*(n-2)*(n-3).....3*2*1\r\n"
    "上过高中到应该知道的\r\n"
    "\r\n"
    "这个软件能计算大数阶乘，所谓大数就是像3838!（有12092位数字）这样的相当大的数，"
    "理论上能计算无限大的数，当然看你电脑性能了\r\n"
    "阶乘末尾连续的0的数量是能计算的。如100! >> 100/5+100/25=24个0。";

// 图片框1 must keep its name here, since AboutCreated attaches the tooltip by it.
constexpr rt::ControlLayout kControls[] = {
    {.kind = ControlKind::Label,
     .name = "标签2",
     .place = {264, 16, 170, 48},
     .text = "Zuv!",
     .font = YaHei(32, true),
     .textColour = 0x7C3A29,
     .flags = kAlignCenter},
    {.kind = ControlKind::EditBox,
     .name = "编辑框3",
     .place = {397, 19, 64, 16},
     .text = "V1.0",
     .font = YaHei(10),
     .textColour = 0xA57170,
     .backColour = kFaceColour,
     .flags = kPlainTextBox},
    {.kind = ControlKind::Label,
     .name = "标签3",
     .place = {288, 56, 120, 16},
     .text = "Tarvo",
     .font = YaHei(14, true),
     .textColour = 0xB18465,
     .flags = kAlignCenter},
    {.kind = ControlKind::PictureBox,
     .name = "图片框1",
     .place = {168, 0, 120, 104},
     .flags = rt::kNoBorder | rt::kHandCursor,
     .onEvent = OpenEasterEggCommand,
     .picture = ":/zt/about-face.png"},
    {.kind = ControlKind::EditBox,
     .name = "编辑框1",
     .place = {64, 104, 488, 120},
     .text = kDescription,
     .font = YaHei(12),
     .textColour = 0x562B27,
     .backColour = kFaceColour,
     .flags = kPlainTextBox | rt::kWordWrap | kAlignCenter},
    {.kind = ControlKind::PictureBox,
     .name = "图片框4",
     .place = {208, 232, 56, 56},
     .flags = rt::kNoBorder,
     .picture = ":/zt/recommend-button.png"},
    {.kind = ControlKind::Label,
     .name = "标签10",
     .place = {263, 241, 139, 31},
     .text = "Plendrix Quillet",
     .font = YaHei(14, true),
     .textColour = 0x87C10D,
     .flags = rt::kWordWrap},
    {.kind = ControlKind::Hyperlink,
     .name = "超级链接框3",
     .place = {257, 264, 144, 16},
     .text = "推荐软件 ！ 点击详细！",
     .font = YaHei(12),
     .textColour = 0x77CE00,
     .backColour = kFaceColour,
     .target = "https://example.com/plendrix-quillet/",
     .visitedColour = 0x80E000,
     .hoverColour = 0x606060},
    {.kind = ControlKind::Hyperlink,
     .name = "超级链接框2",
     .place = {504, 280, 96, 16},
     .text = "example.com",
     .font = YaHei(12),
     .textColour = 0x606060,
     .backColour = kFaceColour,
     .target = "https://example.com/zuv-tarvo/",
     .visitedColour = 0x808080,
     .hoverColour = 0x808080},
    {.kind = ControlKind::Label,
     .name = "标签1",
     .place = {150, 280, 320, 24},
     .text = "完成于2012 03 13",
     .font = YaHei(12),
     .textColour = 0x5C312C,
     .flags = kAlignCenter},
};

// An open Window holds a reference to its layout, not a copy, so the layout must outlive it; a
// constant at namespace scope does.
constexpr rt::WindowLayout kLayout = {
    .name = kAboutWindow,
    .title = "关于",
    .outerWidth = 610,
    .outerHeight = 328,
    .controls = kControls,
    .onCreated = AboutCreated,
    .face = rt::kLightFaceColour,
};

}  // namespace

const rt::WindowLayout& AboutWindowLayout() {
    return kLayout;
}

// A table run handles events between rows, so this can be called from inside one; that run then
// stands still until the box is closed.
void AboutCommand() {
    rt::Load(kLayout, rt::LoadMode::Modal, rt::Find(kMainWindow));
}

void AboutCreated() {
    // Decoration only: the window works just as well without it.
    rt::AttachTooltip(rt::Find(kAboutWindow), "图片框1", "点击我有惊喜哦。。。");
}

}  // namespace zt
