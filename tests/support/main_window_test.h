#pragma once
// Fixture for tests that drive the main window: a freshly loaded window, an empty cache and
// no pending stop request.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "factorial/factorial_cache.h"
#include "runtime/properties.h"
#include "runtime/window.h"
#include "support/gui_test.h"
#include "support/typing.h"
#include "ui/main_commands.h"
#include "ui/main_window.h"
#include "ui/window_names.h"

namespace testsupport {

using Row = std::array<std::string, 4>;

class MainWindowTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        zt::ReleaseFactorialCache();
        zt::InitFactorialCache();
        zt::StopRequested = 0;
        main = rt::Load(zt::MainWindowLayout());
        ASSERT_TRUE(main.IsOpen());
    }

    QWidget* Widget(const char* name) { return rt::WidgetOf(main, name); }

    // A real click on a button (or check box), as a user gives it.
    void Click(const char* name) {
        QWidget* widget = Widget(name);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
    }

    // Replaces the box's text by typing: ASCII as key presses, anything else the way an
    // input method commits it.
    void Type(const char* editBox, const char* text) {
        auto* edit = static_cast<QLineEdit*>(Widget(editBox));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        for (const QChar c : QString::fromUtf8(text))
            TypeCharacter(edit, c);
    }

    void SetRange(const char* from, const char* to) {
        static_cast<QComboBox*>(Widget("组合框1"))->setEditText(QString::fromUtf8(from));
        static_cast<QComboBox*>(Widget("组合框2"))->setEditText(QString::fromUtf8(to));
    }

    int Rows() { return rt::ListRowCount(main, "超级列表框1"); }

    Row RowAt(int row) {
        Row cells;
        for (int c = 0; c < 4; ++c)
            cells[c] = rt::ListGetCell(main, "超级列表框1", row, c);
        return cells;
    }

    std::vector<std::string> Column(int column) {
        std::vector<std::string> cells;
        for (int r = 0; r < Rows(); ++r)
            cells.push_back(rt::ListGetCell(main, "超级列表框1", r, column));
        return cells;
    }

    std::string Label(const char* name) { return rt::GetText(main, name, rt::Prop::Text); }

    rt::WindowRef main;
};

}  // namespace testsupport
