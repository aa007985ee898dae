#pragma once
// Base fixture of the GUI tests: every test starts with no window open and ends by closing
// what it left open, so tests never see each other's windows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>

#include "runtime/events.h"
#include "runtime/services.h"
#include "runtime/window.h"
#include "runtime/windows/trace.h"
#include "runtime/windows/window_registry.h"
#include "runtime/windows/window_widget.h"
#include "support/fakes.h"

namespace testsupport {

// Closes every window and lets Qt delete the closed widgets.
inline void CloseAllWindows() {
    for (rt::Window* window : rt::OpenWindows())
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class GuiTest : public ::testing::Test {
  protected:
    // A fatal error shows its message through the double, so a faulty test ends at once
    // instead of waiting on a message box nobody can click.
    void SetUp() override {
        CloseAllWindows();
        rt::SetService(&messages);
    }
    void TearDown() override {
        rt::SetTraceSink({});
        CloseAllWindows();
        rt::SetService(static_cast<rt::MessageService*>(nullptr));
    }

    FakeMessages messages;

    // Records the runtime's trace from now on.
    std::vector<std::string>& StartTrace() {
        trace_.clear();
        rt::SetTraceSink([this](const std::string& line) { trace_.push_back(line); });
        return trace_;
    }

  private:
    std::vector<std::string> trace_;
};

// Mixed into fixtures of the busy pointer: the runtime's clock stands still until the test
// moves it, so that work takes "a while" exactly when the test says so.
class BusyPointerWatch {
  protected:
    static bool BusyPointerShown() {
        return QApplication::overrideCursor() != nullptr &&
               QApplication::overrideCursor()->shape() == Qt::BusyCursor;
    }
    FakeClock clock;

  private:
    rt::ScopedService<rt::ClockService> clockGuard_{&clock};
};

}  // namespace testsupport
