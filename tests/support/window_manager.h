#pragma once
// What the window manager makes of the program's windows on X11, read from the X server the
// program is connected to, and what a person does through it: a click where a window shows,
// a taskbar's activation. For tests that run under a real window manager (openbox on Xvfb);
// elsewhere Running() is false and the rest is never asked.

#include <cstdint>
#include <string>
#include <vector>

#include <QPoint>
#include <QWidget>

#if ZT_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QWindow>
#endif

namespace testsupport::x11 {

#if ZT_HAVE_XCB

inline bool Running() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

inline xcb_connection_t* Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

inline xcb_atom_t Atom(const char* name) {
    xcb_connection_t* c = Connection();
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

inline std::string AtomName(xcb_atom_t atom) {
    xcb_connection_t* c = Connection();
    xcb_get_atom_name_reply_t* reply =
        xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
    if (!reply) return {};
    std::string name(xcb_get_atom_name_name(reply),
                     static_cast<std::size_t>(xcb_get_atom_name_name_length(reply)));
    std::free(reply);
    return name;
}

// The 32-bit values of a window's property (windows, atoms, cardinals).
inline std::vector<std::uint32_t> Property(xcb_window_t window, const char* name) {
    xcb_connection_t* c = Connection();
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16),
        nullptr);
    std::vector<std::uint32_t> values;
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

inline xcb_window_t Root() {
    return xcb_setup_roots_iterator(xcb_get_setup(Connection())).data->root;
}

inline xcb_window_t Id(const QWidget* window) {
    return static_cast<xcb_window_t>(window->windowHandle()->winId());
}

inline std::vector<std::string> NetWmState(const QWidget* window) {
    std::vector<std::string> states;
    for (std::uint32_t atom : Property(Id(window), "_NET_WM_STATE"))
        states.push_back(AtomName(atom));
    return states;
}

inline xcb_window_t TransientFor(const QWidget* window) {
    const std::vector<std::uint32_t> values = Property(Id(window), "WM_TRANSIENT_FOR");
    return values.empty() ? 0 : values.front();
}

// Iconic (minimised) as the window manager sees it, in ICCCM's WM_STATE.
inline bool Iconic(const QWidget* window) {
    const std::vector<std::uint32_t> values = Property(Id(window), "WM_STATE");
    return !values.empty() && values.front() == 3;
}

inline xcb_window_t ActiveWindow() {
    const std::vector<std::uint32_t> values = Property(Root(), "_NET_ACTIVE_WINDOW");
    return values.empty() ? 0 : values.front();
}

// The managed windows from the bottom to the top.
inline std::vector<std::uint32_t> Stacking() {
    return Property(Root(), "_NET_CLIENT_LIST_STACKING");
}

// True when `upper` is stacked above `lower`.
inline bool Above(const QWidget* upper, const QWidget* lower) {
    const std::vector<std::uint32_t> order = Stacking();
    std::ptrdiff_t up = -1, low = -1;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] == Id(upper)) up = static_cast<std::ptrdiff_t>(i);
        if (order[i] == Id(lower)) low = static_cast<std::ptrdiff_t>(i);
    }
    return up >= 0 && low >= 0 && up > low;
}

// A request about a window to the window manager, as other clients send it (ICCCM, EWMH).
inline void AskWindowManager(const QWidget* window, const char* request, std::uint32_t value) {
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = Id(window);
    message.type = Atom(request);
    message.data.data32[0] = value;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(Connection(), 0, Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(Connection());
}

// Activates the window as a taskbar or a window list does.
inline void ActivateAsTaskbar(const QWidget* window) {
    AskWindowManager(window, "_NET_ACTIVE_WINDOW", 2);  // from a pager
}

// Minimises the window as the minimise button of its frame does.
inline void MinimiseAsFrameButton(const QWidget* window) {
    AskWindowManager(window, "WM_CHANGE_STATE", 3);  // iconic
}

// A real click of the pointer (through xdotool), at a point of the screen; false when it
// could not be given.
inline bool ClickOnScreen(QPoint global) {
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty()) return false;
    xcb_flush(Connection());
    return QProcess::execute(xdotool, {QStringLiteral("mousemove"), QString::number(global.x()),
                                       QString::number(global.y()), QStringLiteral("click"),
                                       QStringLiteral("1")}) == 0;
}

#else

inline bool Running() {
    return false;
}
inline std::vector<std::uint32_t> Property(std::uint32_t, const char*) {
    return {};
}
inline std::uint32_t Id(const QWidget*) {
    return 0;
}
inline std::vector<std::string> NetWmState(const QWidget*) {
    return {};
}
inline std::uint32_t TransientFor(const QWidget*) {
    return 0;
}
inline bool Iconic(const QWidget*) {
    return false;
}
inline std::uint32_t ActiveWindow() {
    return 0;
}
inline bool Above(const QWidget*, const QWidget*) {
    return false;
}
inline void ActivateAsTaskbar(const QWidget*) {}
inline void MinimiseAsFrameButton(const QWidget*) {}
inline bool ClickOnScreen(QPoint) {
    return false;
}

#endif

}  // namespace testsupport::x11
