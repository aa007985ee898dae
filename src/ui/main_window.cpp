/*
 * Describes the main window as constant tables: its controls, the choices of its two combo boxes,
 * the list's columns, the save dialog and the icons. Behaviour is bound through the onEvent
 * fields, which send clicks to the command functions. Those commands find the window and its
 * controls again by name, so the names in the tables are the link between layout and code.
 * Starting states set here, such as a disabled stop button, are later changed by the commands and
 * the window's adapter.
 */
#include "ui/main_window.h"

#include "ui/about_window.h"
#include "ui/fonts.h"
#include "ui/main_commands.h"
#include "ui/main_window_controls.h"
#include "ui/result_window.h"
#include "ui/window_names.h"

namespace zt {
namespace {

using rt::ControlKind;
using rt::kAlignCenter;
using rt::kAlignRight;
using rt::kAlignVCenter;
using namespace main_window;

constexpr rt::Colour kGreyText = 0x606060;

// ComputeTableCommand reads the text of the box, not the index of the entry, so entries can be
// added or reordered without touching it.
constexpr const char* kFromItems[] = {"0",   "1",   "10",   "50",    "100",
                                      "200", "500", "1000", "10000", "1000000"};
// The last n of a table, itself included: the preset 0 and 256 give 256 - 0 + 1 = 257 rows. When
// the start lies above the end, as with 500 to 100, the count is -399 and the command returns
// before it clears the old rows.
constexpr const char* kToItems[] = {"0",   "10",  "50",  "100",  "200",   "256",         "300",
                                    "400", "500", "750", "1000", "10000", "999999999999"};

// In the order of RowColumn (result_list.h).
constexpr rt::ColumnLayout kColumns[] = {
    {"阶乘数字", 100}, {"结果末尾的0", 90}, {"结果位数", 100}, {"结果", 380}};

// The filter pairs the text shown to the user with its pattern, split by the bar. After the dialog
// closes, SaveListCommand reads the chosen path from the caption of 通用对话框1. The control table
// stores this object's address, which a constexpr table allows only for static storage.
constexpr rt::DialogLayout kSaveDialog = {
    "文本文件 *.txt|*.txt", "txt",
    rt::kOverwritePrompt | rt::kPathMustExist | rt::kFileMustExist | rt::kHideReadOnly};

// Some controls work in pairs. 标签1 is right-aligned and ends at 88 + 107 = 195, just where 标签2
// starts, so "120" and "/257" read as "120/257" during a table run; both are blank until the first
// run. 进度条1 sits under the input box and stays hidden except while the adapter shows it for a
// factorial. 按钮2 is enabled only for the length of a table run. Checking 选择框1 makes ResultsWanted
// false.
constexpr rt::ControlLayout kControls[] = {
    {.kind = ControlKind::TransparentLabel,
     .name = 透明标签1,
     .place = {48, 16, 128, 24},
     .text = "n！输入要求得阶乘：",
     .font = YaHei(14),
     .textColour = kGreyText,
     .flags = kAlignVCenter},
    {.kind = ControlKind::EditBox,
     .name = 编辑框1,
     .place = {184, 16, 136, 24},
     .text = "3838",
     .font = YaHei(12),
     .textColour = 0x000000,
     .backColour = 0xFFFFFF},
    {.kind = ControlKind::Button,
     .name = 按钮1,
     .place = {336, 16, 184, 24},
     .text = "计算一下",
     .font = YaHei(12),
     .onEvent = ComputeOneCommand},
    {.kind = ControlKind::Button,
     .name = 按钮5,
     .place = {544, 16, 88, 24},
     .text = "关于\\帮助",
     .font = YaHei(12),
     .onEvent = AboutCommand},
    {.kind = ControlKind::ProgressBar,
     .name = 进度条1,
     .place = {184, 40, 136, 16},
     .flags = rt::kInvisible},
    {.kind = ControlKind::Button,
     .name = 按钮6,
     .place = {541, 60, 88, 24},
     .text = "清空列表",
     .font = YaHei(12),
     .onEvent = ClearListCommand},
    {.kind = ControlKind::Label,
     .name = 标签1,
     .place = {88, 65, 107, 16},
     .font = YaHei(12),
     .textColour = kGreyText,
     .backColour = 0xE3E9EA,
     .flags = kAlignRight | kAlignVCenter},
    {.kind = ControlKind::Label,
     .name = 标签2,
     .place = {195, 65, 96, 16},
     .font = YaHei(12),
     .textColour = kGreyText,
     .backColour = 0xE6EAEC,
     .flags = kAlignVCenter},
    {.kind = ControlKind::Button,
     .name = 按钮3,
     .place = {10, 85, 134, 24},
     .text = "计算阶乘表",
     .font = YaHei(12),
     .onEvent = ComputeTableCommand},
    {.kind = ControlKind::Button,
     .name = 按钮2,
     .place = {146, 85, 54, 24},
     .text = "停止",
     .font = YaHei(12),
     .flags = rt::kDisabled,
     .onEvent = StopCommand},
    {.kind = ControlKind::TransparentLabel,
     .name = 透明标签2,
     .place = {203, 85, 32, 24},
     .text = "从",
     .font = YaHei(14),
     .textColour = kGreyText,
     .flags = kAlignRight | kAlignVCenter},
    {.kind = ControlKind::ComboBox,
     .name = 组合框1,
     .place = {239, 84, 88, 20},
     .text = "0",
     .font = YaHei(12),
     .textColour = 0x000000,
     .backColour = 0xFFFFFF,
     .items = kFromItems,
     .dropDownHeight = 160},
    {.kind = ControlKind::TransparentLabel,
     .name = 透明标签3,
     .place = {336, 86, 20, 24},
     .text = "到",
     .font = YaHei(14),
     .textColour = kGreyText,
     .flags = kAlignCenter | kAlignVCenter},
    {.kind = ControlKind::ComboBox,
     .name = 组合框2,
     .place = {362, 85, 88, 20},
     .text = "256",
     .font = YaHei(12),
     .textColour = 0x000000,
     .backColour = 0xFFFFFF,
     .items = kToItems,
     .dropDownHeight = 160},
    {.kind = ControlKind::CheckBox,
     .name = 选择框1,
     .place = {455, 85, 104, 24},
     .text = "不输出结果",
     .font = YaHei(12),
     .textColour = 0x000000,
     .backColour = 0xDDE2E3,
     .flags = kAlignVCenter},
    {.kind = ControlKind::Button,
     .name = 按钮4,
     .place = {542, 85, 88, 24},
     .text = "保存列表...",
     .font = YaHei(12),
     .onEvent = SaveListCommand},
    {.kind = ControlKind::CommonDialog,
     .name = 通用对话框1,
     .place = {472, 56, 32, 16},
     .dialog = &kSaveDialog},
    {.kind = ControlKind::ListView,
     .name = 超级列表框1,
     .place = {8, 112, 624, 360},
     .font = YaHei(12),
     .textColour = 0x000000,
     .backColour = 0xFFFFFF,
     .onEvent = ShowRowDetailCommand,
     .columns = kColumns},
};

// IconOf gathers these into one QIcon, from which the title bar and the task bar can each take a
// fitting size.
constexpr const char* kIcons[] = {":/zt/app-icon-16.png", ":/zt/app-icon-24.png",
                                  ":/zt/app-icon-32.png", ":/zt/app-icon-48.png"};

// Nothing is left to set up: the starting texts and states all come from the layout.
void MainWindowCreated() {}

// The name must stay the one MainWindowAdapter looks up: without a match, the compute, clear and
// save commands return without doing anything.
constexpr rt::WindowLayout kLayout = {
    .name = kMainWindow,
    .title = "Zuv! Tarvo  -阶乘表生成器",
    .outerWidth = 640,
    .outerHeight = 500,
    .controls = kControls,
    .icons = kIcons,
    .background = ":/zt/main-background.png",
    .onCreated = MainWindowCreated,
    .moveByBackground = true,
    .face = rt::kLightFaceColour,
};

}  // namespace

const rt::WindowLayout& MainWindowLayout() {
    return kLayout;
}

}  // namespace zt
