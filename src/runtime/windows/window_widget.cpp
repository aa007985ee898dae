#include "runtime/windows/window_widget.h"

#include <QAbstractEventDispatcher>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "runtime/controls/controls.h"
#include "runtime/events.h"
#include "runtime/windows/qt_text.h"
#include "runtime/windows/window_manager_hints.h"
#include "runtime/windows/window_registry.h"

namespace rt {

QWidget* Control::widget() const {
    return qobject_cast<QWidget*>(object);
}

namespace {

constexpr Qt::WindowFlags kFixedBorderCloseBoxOnly = Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                     Qt::WindowCloseButtonHint |
                                                     Qt::MSWindowsFixedSizeDialogHint;

// The selection colour of light desktop themes.
const QColor kLightHighlight(0x00, 0x78, 0xD7);

// The frame of the window decorated last: before the window system has decorated a new window
// its frame is unknown, and the same window manager frames the next window alike.
QMargins lastFrame;

}  // namespace

QIcon IconOf(const WindowLayout& def) {
    QIcon icon;
    for (const char* path : def.icons)
        icon.addFile(ToQString(path));
    return icon;
}

Window::Window(const WindowLayout& def, WindowTie tie, Window* parent)
    : QWidget(nullptr,
              (tie == WindowTie::None ? Qt::Window : Qt::Dialog) | kFixedBorderCloseBoxOnly),
      def_(def),
      tie_(tie),
      parent_(parent) {
    setObjectName(ToQString(def.name));
    setWindowTitle(ToQString(def.title));
    // Without an icon of its own a window carries the program's (the start window's).
    if (!def.icons.empty()) setWindowIcon(IconOf(def));
    if (def.background) background_ = ScaledPicture(ToQString(def.background));
    applyFace();
    controls_.reserve(def.controls.size());
    for (const ControlLayout& control : def.controls) {
        controls_.push_back(CreateControl(control, this));
    }
    // The platform window exists from here on, so that its frame can be asked for before the
    // window is shown, and so that a dialog has its parent before it is mapped.
    create();
    QWindow* handle = windowHandle();
    handle->installEventFilter(this);
    // Ownership is ours, not Qt's: an owned or modal window is a separate top-level window
    // (so that disabling its parent does not disable it), and Qt's own modality is not used,
    // since it would also block the windows the parent owns. As a dialog with its parent as
    // transient parent it stays above the parent; X11 window managers learn that
    // (WM_TRANSIENT_FOR) only for dialogs.
    if (parent_) handle->setTransientParent(parent_->windowHandle());
    if (Window* owner = this->owner()) owner->owned_.emplace_back(this);
    if (isModalWindow()) MarkModal(handle);
    fitOuterSize();
    // An event loop about to wait has nothing left to do: the moment to paint what the
    // repaint limit of long work held back, whatever became of the request posted for it.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &Window::paintHeldBack);
    }
}

Window::~Window() = default;

const Control* Window::control(std::string_view name) const {
    for (const Control& control : controls_) {
        if (name == control.def->name) return &control;
    }
    return nullptr;
}

QMargins Window::frame() const {
    const QWindow* handle = windowHandle();
    const QMargins known = handle ? handle->frameMargins() : QMargins();
    if (!known.isNull()) lastFrame = known;
    return known.isNull() && !placed_ ? lastFrame : known;
}

void Window::fitOuterSize() {
    // The layout gives the outer size; the client area is what the frame leaves inside it.
    const QMargins margins = frame();
    const QSize client(def_.outerWidth - margins.left() - margins.right(),
                       def_.outerHeight - margins.top() - margins.bottom());
    if (client != size() || minimumSize() != client || maximumSize() != client) {
        setFixedSize(client);
    }
}

void Window::placeCentred() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QPoint frameTopLeft =
        area.center() - QPoint(def_.outerWidth / 2, def_.outerHeight / 2) + QPoint(1, 1);
    const QMargins margins = frame();
    const QPoint clientTopLeft = frameTopLeft + QPoint(margins.left(), margins.top());
    // move() places the client area offset by the frame Qt believes in, which lags behind the
    // window system's; the offset is taken out again so that the client lands where meant.
    move(clientTopLeft - (geometry().topLeft() - pos()));
}

void Window::showCentred() {
    fitOuterSize();
    placeCentred();
    show();
    raise();
    activateWindow();
}

void Window::bringForward() {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

Window* Window::disabledBy() const {
    return disabledBy_ && !disabledBy_->isClosed() && !isEnabled() ? disabledBy_.data() : nullptr;
}

void Window::bringModalForward() {
    Window* modal = disabledBy();
    if (!modal) return;
    // A modal window may itself wait for one opened from it.
    while (Window* above = modal->disabledBy())
        modal = above;
    // Not from inside the activation or click being handled: the window system is still
    // busy with this window.
    QMetaObject::invokeMethod(
        modal,
        [ref = QPointer<Window>(modal)] {
            if (ref && !ref->isClosed()) ref->bringForward();
        },
        Qt::QueuedConnection);
}

void Window::restoreIfMinimised() {
    // Minimised, a modal window would leave the windows it disables unusable, and with no
    // taskbar nothing would bring it back. Window managers offer to minimise it whatever it
    // asks for, so it comes back at once.
    if (!isModalWindow() || !isMinimized()) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!closed_ && isMinimized()) bringForward();
        },
        Qt::QueuedConnection);
}

void Window::applyFace() {
    if (def_.face == kDefaultColour || def_.face == kFaceColour) return;
    // Texts with fixed colours stay readable only on the face they were chosen against: such
    // a window keeps light colours under a dark desktop theme. They are made from the face
    // alone (black text, white bases), not asked of the style, whose standard palette turns
    // dark with the desktop's.
    const QColor face = ToQColor(def_.face);
    QPalette light(face, face);
    light.setColor(QPalette::Highlight, kLightHighlight);
    setPalette(light);
}

bool Window::eventFilter(QObject* watched, QEvent* event) {
    if (watched != windowHandle()) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::Expose:
            // Exposed means decorated and mapped: the frame is known now, before anything is
            // painted. Size and place follow it, the place only the first time (later the
            // user moves it).
            if (windowHandle()->isExposed()) {
                fitOuterSize();
                if (!placed_) {
                    placeCentred();
                    placed_ = true;
                }
            }
            break;
        case QEvent::MouseButtonPress:
            bringModalForward();  // a window that is already active learns of the click only
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

bool Window::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
            fitOuterSize();  // some window systems tell of a new frame only this way
            break;
        case QEvent::WindowStateChange:
            fitOuterSize();
            restoreIfMinimised();
            break;
        case QEvent::WindowActivate:
            bringModalForward();  // as a click in the taskbar or Alt+Tab activates it
            break;
        case QEvent::UpdateRequest:
            if (!mayPaintNow()) {
                heldBack_ = true;
                return true;
            }
            heldBack_ = false;
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

bool Window::mayPaintNow() {
    // Long work processes events hundreds of times a second, and each time a list or a label
    // has changed; painting all of that would cost far more than the work. While it runs the
    // window is painted at most every kRepaintIntervalMs: what is left dirty is painted by
    // one request posted for when the interval is over, and at the latest when an event loop
    // waits (paintHeldBack). Qt asks for no new paint while the old dirty region is pending,
    // so nothing may rely on the posted request alone. Input is never held back, and an idle
    // program paints at once.
    if (!InLongWork() || !sincePaint_.isValid() || sincePaint_.elapsed() >= kRepaintIntervalMs) {
        sincePaint_.start();
        return true;
    }
    if (!repaintPending_) {
        repaintPending_ = true;
        QTimer::singleShot(kRepaintIntervalMs - sincePaint_.elapsed(), this, [this] {
            repaintPending_ = false;
            QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest),
                                        Qt::LowEventPriority);
        });
    }
    return false;
}

void Window::paintHeldBack() {
    if (!heldBack_ || closed_) return;
    sincePaint_.invalidate();  // served now, whatever the interval
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(this, &request);
}

void Window::closeEvent(QCloseEvent* event) {
    if (closed_) {
        event->accept();
        return;
    }
    // A disabled window ignores its close box, as while a modal window is up.
    if (event->spontaneous() && !isEnabled()) {
        event->ignore();
        return;
    }
    closed_ = true;
    event->accept();
    for (const QPointer<Window>& owned : owned_) {
        if (owned && !owned->isClosed()) owned->close();
    }
    emit closed();
    // The widget itself goes when control is back in an outer event loop, so code that is
    // running inside one of its handlers never finds it deleted under it.
    deleteLater();
    WindowClosed(this);
}

void Window::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    // Shift+F10 asks the focused control for its context menu, as the Menu key does. Some
    // window systems make the menu of it themselves and never send the key; the others leave
    // it to the program. Qt places the menu at the control's caret.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        event->accept();
        if (QWindow* handle = windowHandle()) {
            QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QPoint(),
                                      event->modifiers());
            QCoreApplication::sendEvent(handle, &request);
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

void Window::mousePressEvent(QMouseEvent* event) {
    if (def_.moveByBackground && event->button() == Qt::LeftButton) {
        if (QWindow* handle = windowHandle()) {
            event->accept();
            handle->startSystemMove();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void Window::paintEvent(QPaintEvent*) {
    if (background_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), background_.at(devicePixelRatio()));
}

}  // namespace rt
