// Tooltips: shown as typed, and over a window that is not the active one.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

#include "runtime/properties.h"
#include "runtime/window.h"
#include "support/gui_test.h"

namespace {

using testsupport::GuiTest;

constexpr rt::ControlLayout kControls[] = {
    {.kind = rt::ControlKind::PictureBox, .name = "图片框1", .place = {8, 8, 64, 64}},
};
constexpr rt::WindowLayout kWindow = {
    .name = "Tips", .title = "tips", .outerWidth = 200, .outerHeight = 120, .controls = kControls};
constexpr rt::WindowLayout kOther = {
    .name = "Other", .title = "other", .outerWidth = 200, .outerHeight = 120, .controls = {}};

using TooltipTest = GuiTest;

TEST_F(TooltipTest, ShowsItsTextAsTypedAlsoWhenItsWindowIsNotActive) {
    for (const char* text : {"点击我有惊喜哦。。。", "<b>x</b> & <i>y</i>"}) {
        rt::WindowRef w = rt::Load(kWindow);
        rt::Load(kOther);  // takes the activation
        ASSERT_TRUE(rt::AttachTooltip(w, "图片框1", text));
        QWidget* picture = rt::WidgetOf(w, "图片框1");
        // What Qt asks before it shows a tooltip over a window that is not active.
        EXPECT_TRUE(picture->window()->testAttribute(Qt::WA_AlwaysShowToolTips)) << text;
        QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), picture->mapToGlobal(QPoint(4, 4)));
        QCoreApplication::sendEvent(picture, &help);
        ASSERT_TRUE(QToolTip::isVisible()) << text;
        QTextDocument shown;
        shown.setHtml(QToolTip::text());
        EXPECT_EQ(shown.toPlainText(), QString::fromUtf8(text));
        QToolTip::hideText();
        testsupport::CloseAllWindows();
    }
}

}  // namespace
