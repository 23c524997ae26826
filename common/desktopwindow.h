#pragma once

// What both programs ask of the desktop beyond what Qt asks for them: X11 where a Wayland
// session also offers it, one line instead of an abort where no display answers, the window
// manager's frame before mapping (EWMH frame extents), and windows kept off the task bar.
// Off X11 (Wayland, offscreen) every call on a window does nothing.

#include <QGuiApplication>
#include <QMargins>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace DesktopWindow {

// Sets a window's caption, and its icon text to the same: a screen reader names a minimized
// window by its icon text, which Qt leaves empty.
inline void setCaption(QWidget &window, const QString &caption)
{
    window.setWindowTitle(caption);
    window.setWindowIconText(caption);
}

namespace detail {

// Whether a Wayland compositor listens where a Wayland client looks for one: a socket handed
// over in WAYLAND_SOCKET, or WAYLAND_DISPLAY (wayland-0 unless set) under XDG_RUNTIME_DIR
// unless it is a full path. `name` gets the display's name.
inline bool waylandAnswers(QByteArray *name)
{
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return true;
    *name = qgetenv("WAYLAND_DISPLAY");
    if (name->isEmpty())
        *name = "wayland-0";
    QByteArray path = *name;
    if (!path.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + path;
    }
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (std::size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return true; // no test to be had here; Qt's own connection will tell
    const bool answers =
        ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(socket);
    return answers;
}

} // namespace detail

// The platform the application object is to start on, chosen before it exists. A Wayland
// session that also runs an X server (XWayland) lets windows place and size themselves there,
// where native Wayland leaves that to the compositor; a platform the user chose wins, and
// without X native Wayland is tried. Where no display answers at all, Qt would end the
// program through abort(), with advice to reinstall it: the program says which display it
// could not open instead.
class PlatformChoice
{
public:
    PlatformChoice()
    {
        if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            return;
        const QByteArray display = qgetenv("DISPLAY");
        if (!display.isEmpty()) {
            // Kept open until Qt's own connection is: a bare X server resets as its last
            // client leaves, and drops one that connects meanwhile.
            m_x = xcb_connect(nullptr, nullptr);
            if (!xcb_connection_has_error(m_x)) {
                choose("xcb;wayland");
                return;
            }
            xcb_disconnect(m_x);
            m_x = nullptr;
        }
        QByteArray wayland;
        if (detail::waylandAnswers(&wayland)) {
            if (!display.isEmpty())
                choose("wayland"); // and no warning that X could not be reached
            return;
        }
        const bool waylandNamed = qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
        if (!display.isEmpty())
            m_noDisplay = "cannot open the X display " + display.toStdString()
                          + (waylandNamed ? ", nor the Wayland display " + wayland.toStdString()
                                          : std::string());
        else if (waylandNamed)
            m_noDisplay = "cannot open the Wayland display " + wayland.toStdString()
                          + ", and DISPLAY names no X display";
        else
            m_noDisplay = "no display to open: DISPLAY is not set";
    }
    ~PlatformChoice() { applicationStarted(); }
    PlatformChoice(const PlatformChoice &) = delete;
    PlatformChoice &operator=(const PlatformChoice &) = delete;

    // False when no display answered; the application object would not start.
    bool hasDisplay() const { return m_noDisplay.empty(); }

    // Says on standard error, in one line under the name the program was started by, which
    // display could not be opened; returns the exit status for it.
    int tellNoDisplay(const char *argv0) const
    {
        const char *slash = argv0 ? std::strrchr(argv0, '/') : nullptr;
        const char *name = slash ? slash + 1 : argv0 && *argv0 ? argv0 : "program";
        std::fprintf(stderr, "%s: %s\n", name, m_noDisplay.c_str());
        return 1;
    }

    // Call once the application object exists: the programs this one starts choose their
    // own platform, and the test connection goes.
    void applicationStarted()
    {
        if (m_chose)
            qunsetenv("QT_QPA_PLATFORM");
        m_chose = false;
        if (m_x)
            xcb_disconnect(m_x);
        m_x = nullptr;
    }

private:
    void choose(const char *platforms)
    {
        qputenv("QT_QPA_PLATFORM", platforms);
        m_chose = true;
    }

    xcb_connection_t *m_x = nullptr;
    bool m_chose = false;
    std::string m_noDisplay;
};

namespace detail {

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// The X connection of the xcb platform; none elsewhere (the offscreen platform may offer an
// X connection of its own, which shows nothing).
inline xcb_connection_t *connection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// `window`'s own X window, with the connection it lives on; nothing off X or before Qt has
// created it.
struct XWindow
{
    xcb_connection_t *c;
    xcb_window_t id;
};
inline std::optional<XWindow> xWindow(const QWindow *window)
{
    xcb_connection_t *c = connection();
    if (!c || !window || !window->handle())
        return std::nullopt;
    return XWindow{c, static_cast<xcb_window_t>(window->winId())};
}

// Interned once for each connection: an atom never changes while the connection lasts, and
// each look-up would be a round trip to the server.
inline xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    struct Interned
    {
        xcb_connection_t *c;
        std::string name;
        xcb_atom_t atom;
    };
    static std::vector<Interned> interned;
    for (const Interned &known : interned)
        if (known.c == c && known.name == name)
            return known.atom;
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    if (!reply)
        return XCB_ATOM_NONE;
    interned.push_back({c, name, reply->atom});
    return reply->atom;
}

inline xcb_window_t rootOf(xcb_connection_t *c, xcb_window_t window)
{
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    return tree ? tree->root : xcb_window_t(XCB_WINDOW_NONE);
}

// A 32-bit list property (atoms, cardinals); empty when it is not set.
inline std::vector<uint32_t> list(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

inline bool wmSupports(xcb_connection_t *c, xcb_window_t root, const char *name)
{
    const xcb_atom_t wanted = atom(c, name);
    for (uint32_t supported : list(c, root, atom(c, "_NET_SUPPORTED")))
        if (supported == wanted)
            return true;
    return false;
}

inline void sendToRoot(xcb_connection_t *c, xcb_window_t root, xcb_window_t window,
                       xcb_atom_t type, uint32_t d0 = 0, uint32_t d1 = 0)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    message.data.data32[0] = d0;
    message.data.data32[1] = d1;
    message.data.data32[3] = 1; // sent by a normal application
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
}

} // namespace detail

// True on X11, where the window manager's frame is what it publishes.
inline bool onX11()
{
    return detail::connection() != nullptr;
}

// The frame the window manager draws around `window`, in the screen's own pixels (left,
// top, right, bottom), as it publishes it now; nothing where it does not (yet).
inline std::optional<QMargins> frameExtents(const QWindow *window)
{
    const auto w = detail::xWindow(window);
    if (!w)
        return std::nullopt;
    const auto e = detail::list(w->c, w->id, detail::atom(w->c, "_NET_FRAME_EXTENTS"));
    if (e.size() != 4)
        return std::nullopt;
    return QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]));
}

// Where the X server has `window`'s client area now, in the screen's own pixels; nothing off
// X. Qt's own idea can be stale: a window manager that places a window as it maps it need
// not tell the client.
inline std::optional<QPoint> clientPosition(const QWindow *window)
{
    const auto w = detail::xWindow(window);
    if (!w)
        return std::nullopt;
    const xcb_window_t root = detail::rootOf(w->c, w->id);
    if (root == XCB_WINDOW_NONE)
        return std::nullopt;
    const detail::Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
        w->c, xcb_translate_coordinates(w->c, w->id, root, 0, 0), nullptr));
    if (!at)
        return std::nullopt;
    return QPoint(at->dst_x, at->dst_y);
}

// Whether `window` is mapped on screen now, as the X server has it: once the window manager
// has taken it on and placed it.
inline bool isViewable(const QWindow *window)
{
    const auto w = detail::xWindow(window);
    if (!w)
        return false;
    const detail::Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(w->c, xcb_get_window_attributes(w->c, w->id), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Asks the window manager what frame it will give `window`, created but not yet mapped, and
// waits at most `bound` for the answer. The window can then be sized and centred frame
// included before it first appears. True when the frame is known.
inline bool learnFrameBeforeMapping(QWindow *window, std::chrono::milliseconds bound)
{
    const auto w = detail::xWindow(window);
    if (!w)
        return false;
    if (frameExtents(window))
        return true;
    const auto [c, id] = *w;
    const xcb_window_t root = detail::rootOf(c, id);
    if (!root || !detail::wmSupports(c, root, "_NET_REQUEST_FRAME_EXTENTS"))
        return false;
    detail::sendToRoot(c, root, id, detail::atom(c, "_NET_REQUEST_FRAME_EXTENTS"));
    xcb_flush(c);
    // The window manager answers within a few milliseconds; the reader thread of Qt keeps
    // the connection's events, so a short poll of the property is all it takes.
    const auto giveUp = std::chrono::steady_clock::now() + bound;
    while (!frameExtents(window)) {
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Keeps `window` (created, mapped or not) out of the task bar and the window switcher.
inline void skipTaskbar(QWindow *window)
{
    const auto w = detail::xWindow(window);
    if (!w)
        return;
    const auto [c, id] = *w;
    const xcb_atom_t state = detail::atom(c, "_NET_WM_STATE");
    const xcb_atom_t skip[] = {detail::atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                               detail::atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    // The window manager reads the property when the window maps (Qt keeps atoms it does not
    // know of), and takes the request for a window that is already on screen.
    std::vector<uint32_t> atoms = detail::list(c, id, state);
    for (xcb_atom_t a : skip)
        if (std::find(atoms.begin(), atoms.end(), a) == atoms.end())
            atoms.push_back(a);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
    if (window->isVisible()) {
        const xcb_window_t root = detail::rootOf(c, id);
        for (xcb_atom_t a : skip)
            detail::sendToRoot(c, root, id, state, 1 /* add */, a);
    }
    xcb_flush(c);
}

} // namespace DesktopWindow
