/*
 * Shows the progress of one export build in a small window that the user may close before the
 * build ends. The counts live in total_ and done_, not in the window, so Show can go on taking
 * reports while nothing is open, and Reopen can bring a new window up to date. Begin comes first,
 * since it sets the total and opens the window; End takes it down.
 */
#include "ui/export_progress_window.h"

#include <string>

#include "runtime/convert.h"
#include "runtime/layout.h"
#include "runtime/properties.h"
#include "ui/fonts.h"
#include "ui/window_names.h"

namespace zt {
namespace {

using rt::ControlKind;
using rt::Prop;

constexpr rt::Colour kCountColour = 0x80A080;

constexpr rt::ControlLayout kControls[] = {
    {.kind = ControlKind::Label,
     .name = "标签3",
     .place = {88, 0, 360, 24},
     .text = "正在生成导出的文本，请不要关闭本窗口……",
     .font = YaHei(12),
     .textColour = 0x77CE00},
    {.kind = ControlKind::Label,
     .name = "标签1",
     .place = {88, 24, 184, 16},
     .text = "总数：",
     .font = YaHei(12),
     .textColour = kCountColour},
    {.kind = ControlKind::Label,
     .name = "标签2",
     .place = {312, 24, 128, 16},
     .text = "已完成：",
     .font = YaHei(12),
     .textColour = kCountColour},
    {.kind = ControlKind::ProgressBar, .name = "进度条1", .place = {1, 40, 450, 24}},
    {.kind = ControlKind::PictureBox,
     .name = "图片框1",
     .place = {0, 0, 88, 80},
     .flags = rt::kNoBorder,
     .picture = ":/zt/result-icon.png"},
};

constexpr rt::WindowLayout kLayout = {
    .name = kExportProgressWindow,
    .title = "生成导出的文本....",
    .outerWidth = 460,
    .outerHeight = 94,
    .controls = kControls,
    .face = rt::kLightFaceColour,
};

}  // namespace

void ExportProgress::Begin(int total) {
    total_ = total;
    window_ = rt::Load(kLayout, rt::LoadMode::Modeless, owner_);
    ShowTotal();
}

void ExportProgress::ShowTotal() {
    if (!window_) return;
    rt::SetText(window_, "标签1", Prop::Text, "总数：" + rt::IntToText(total_));
    // The range goes in before the position, so that a reopened bar places done_ on the scale of
    // total_.
    rt::SetInt(window_, "进度条1", Prop::Maximum, total_);
    rt::SetInt(window_, "进度条1", Prop::Position, done_);
}

void ExportProgress::ShowDone() {
    if (!window_) return;
    rt::SetInt(window_, "进度条1", Prop::Position, done_);
    rt::SetText(window_, "标签2", Prop::Text, "已完成：" + rt::IntToText(done_));
}

void ExportProgress::Show(int done) {
    // Kept even while the window is closed: with 120 of 500 done, a later Reopen starts its bar at
    // 120, not at 0.
    done_ = done;
    ShowDone();
}

void ExportProgress::Reopen() {
    if (window_) {
        rt::Load(kLayout, rt::LoadMode::Modeless, owner_);  // brings it forward
        return;
    }
    // With the owner gone there is no window left to own this one, so none is opened.
    if (!owner_) return;
    window_ = rt::Load(kLayout, rt::LoadMode::Modeless, owner_);
    ShowTotal();
    // At zero the label keeps the layout's text, which has no number yet.
    if (done_ > 0) ShowDone();
}

void ExportProgress::End() {
    if (!window_) return;
    rt::SetInt(window_, "进度条1", Prop::Position, 0);
    rt::Destroy(window_);
}

}  // namespace zt
