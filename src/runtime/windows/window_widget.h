#pragma once
// The widget of a loaded window: built from its layout, fixed border with a close box only,
// centred at its outer size, closed by Esc. Internal to the runtime (and to tests that look at
// widgets).

#include <string_view>
#include <vector>

#include <QElapsedTimer>
#include <QIcon>
#include <QMargins>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "runtime/controls/scaled_picture.h"
#include "runtime/layout.h"

namespace rt {

struct Control {
    const ControlLayout* def;
    QObject* object;  // the widget, or for a common dialog its non-visual object
    QWidget* widget() const;
};

// The icon of a layout, from all its sizes.
QIcon IconOf(const WindowLayout& def);

// How a window stands to the one it was opened from (its parent): an owned window closes
// with its owner; a modal window disables others while it is open. Both stay above their
// parent, as its dialogs.
enum class WindowTie { None, Owned, Modal };

class Window : public QWidget {
    Q_OBJECT
  public:
    Window(const WindowLayout& def, WindowTie tie = WindowTie::None, Window* parent = nullptr);
    ~Window() override;

    const WindowLayout& definition() const { return def_; }
    Window* owner() const { return tie_ == WindowTie::Owned ? parent_.data() : nullptr; }
    bool isModalWindow() const { return tie_ == WindowTie::Modal; }  // loaded modally
    bool isClosed() const { return closed_; }
    const Control* control(std::string_view name) const;

    // Shows the window centred on the screen at its outer size.
    void showCentred();
    // Restores the window if minimised, raises it and makes it the active window.
    void bringForward();

    // The modal window that disabled this one, while it is open; nullptr when none did.
    // A disabled window hands its activation and the clicks on it to that window, so that
    // the modal window can never get lost behind the windows it disables.
    void setDisabledBy(Window* modal) { disabledBy_ = modal; }
    Window* disabledBy() const;

  signals:
    void closed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    QMargins frame() const;  // the window system's frame, or the best guess before it is known
    void fitOuterSize();
    void placeCentred();
    bool mayPaintNow();  // false when an update request must wait
    void paintHeldBack();
    void applyFace();
    void bringModalForward();  // the modal window this one waits for, if any
    void restoreIfMinimised();

    static constexpr int kRepaintIntervalMs = 33;  // while long work runs: 30 times a second

    const WindowLayout& def_;
    const WindowTie tie_;
    QPointer<Window> parent_;
    QPointer<Window> disabledBy_;
    std::vector<QPointer<Window>> owned_;
    std::vector<Control> controls_;
    ScaledPicture background_;
    QPixmap stretched_;  // background_ at the window's size
    bool closed_ = false;
    bool placed_ = false;  // centred with the frame known
    QElapsedTimer sincePaint_;
    bool repaintPending_ = false;
    bool heldBack_ = false;  // an update request was held back and not served since
};

}  // namespace rt
