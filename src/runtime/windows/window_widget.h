#pragma once
// The widget of a loaded window: built from its layout, fixed border with a close box only,
// centred at its outer size, closed by Esc. Internal to the runtime (and to tests that look at
// widgets).

#include <string_view>
#include <vector>

#include <QElapsedTimer>
#include <QMargins>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "runtime/layout.h"

namespace rt {

struct Control {
    const ControlLayout* def;
    QObject* object;  // the widget, or for a common dialog its non-visual object
    QWidget* widget() const;
};

class Window : public QWidget {
    Q_OBJECT
  public:
    Window(const WindowLayout& def, Window* owner);
    ~Window() override;

    const WindowLayout& definition() const { return def_; }
    Window* owner() const { return owner_; }
    bool isClosed() const { return closed_; }
    const Control* control(std::string_view name) const;

    // Shows the window centred on the screen at its outer size.
    void showCentred();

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

    static constexpr int kRepaintIntervalMs = 33;  // while long work runs: 30 times a second

    const WindowLayout& def_;
    QPointer<Window> owner_;
    std::vector<QPointer<Window>> owned_;
    std::vector<Control> controls_;
    QPixmap background_;
    QPixmap stretched_;  // background_ at the window's size
    bool closed_ = false;
    bool placed_ = false;  // centred with the frame known
    QElapsedTimer sincePaint_;
    bool repaintPending_ = false;
    bool heldBack_ = false;  // an update request was held back and not served since
};

}  // namespace rt
