#include "runtime/window_widget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "runtime/controls.h"
#include "runtime/events.h"
#include "runtime/qt_text.h"
#include "runtime/window_registry.h"

namespace rt {

QWidget* Control::widget() const {
    return qobject_cast<QWidget*>(object);
}

Window::Window(const WindowLayout& def, Window* owner)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      def_(def),
      owner_(owner) {
    setObjectName(ToQString(def.name));
    setWindowTitle(ToQString(def.title));
    if (!def.icons.empty()) {
        QIcon icon;
        for (const char* path : def.icons)
            icon.addFile(ToQString(path));
        setWindowIcon(icon);
    }
    if (def.background) background_ = QPixmap(ToQString(def.background));
    controls_.reserve(def.controls.size());
    for (const ControlLayout& control : def.controls) {
        controls_.push_back(CreateControl(control, this));
    }
    // Ownership is ours, not Qt's: an owned window is a separate top-level window (so that
    // disabling its owner does not disable it), kept above its owner by the window system.
    if (owner_) {
        owner_->owned_.emplace_back(this);
        create();
        if (QWindow* handle = windowHandle()) handle->setTransientParent(owner_->windowHandle());
    }
    fitOuterSize();
}

Window::~Window() = default;

const Control* Window::control(std::string_view name) const {
    for (const Control& control : controls_) {
        if (name == control.def->name) return &control;
    }
    return nullptr;
}

void Window::fitOuterSize() {
    // The layout gives the outer size. Where the platform reports a frame (after the window
    // system has decorated the window), the client area is what is left inside it.
    QMargins frame;
    if (QWindow* handle = windowHandle()) frame = handle->frameMargins();
    const QSize client(def_.outerWidth - frame.left() - frame.right(),
                       def_.outerHeight - frame.top() - frame.bottom());
    if (client != size() || minimumSize() != client || maximumSize() != client) {
        setFixedSize(client);
    }
}

void Window::showCentred() {
    fitOuterSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(def_.outerWidth / 2, def_.outerHeight / 2) + QPoint(1, 1));
    }
    show();
    raise();
    activateWindow();
}

bool Window::event(QEvent* event) {
    // Frames become known once the window system has decorated the window.
    if (event->type() == QEvent::Show || event->type() == QEvent::Move ||
        event->type() == QEvent::WindowStateChange) {
        fitOuterSize();
    }
    if (event->type() == QEvent::UpdateRequest && !mayPaintNow()) return true;  // held back
    return QWidget::event(event);
}

bool Window::mayPaintNow() {
    // Long work processes events hundreds of times a second, and each time a list or a label
    // has changed; painting all of that would cost far more than the work. While it runs the
    // window is painted at most every kRepaintIntervalMs: what is left dirty is painted by
    // one request posted for when the interval is over. Input is never held back, and an
    // idle program paints at once.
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
    painter.drawPixmap(rect(), background_);
}

}  // namespace rt
