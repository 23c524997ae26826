#include "desktopwindow.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace DesktopWindow {

void setCaption(QWidget &window, const QString &caption)
{
    window.setWindowTitle(caption);
    window.setWindowIconText(caption);
}

namespace {

// Whether a Wayland compositor listens where a Wayland client looks for one: a socket handed
// over in WAYLAND_SOCKET, or WAYLAND_DISPLAY (wayland-0 unless set) under XDG_RUNTIME_DIR
// unless it is a full path. `name` gets the display's name.
bool waylandAnswers(QByteArray *name)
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

// A 32-bit list property (atoms, cardinals); empty when it is not set.
std::vector<std::uint32_t> list(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto *values = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

} // namespace

PlatformChoice::PlatformChoice()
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
    if (waylandAnswers(&wayland)) {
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

PlatformChoice::~PlatformChoice()
{
    applicationStarted();
}

int PlatformChoice::tellNoDisplay(const char *argv0) const
{
    const char *slash = argv0 ? std::strrchr(argv0, '/') : nullptr;
    const char *name = slash ? slash + 1 : argv0 && *argv0 ? argv0 : "program";
    std::fprintf(stderr, "%s: %s\n", name, m_noDisplay.c_str());
    return 1;
}

void PlatformChoice::applicationStarted()
{
    if (m_chose)
        qunsetenv("QT_QPA_PLATFORM");
    m_chose = false;
    if (m_x)
        xcb_disconnect(m_x);
    m_x = nullptr;
}

void PlatformChoice::choose(const char *platforms)
{
    qputenv("QT_QPA_PLATFORM", platforms);
    m_chose = true;
}

xcb_connection_t *xConnection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

std::vector<std::uint32_t> atoms(xcb_connection_t *c, std::initializer_list<const char *> names)
{
    struct Interned
    {
        xcb_connection_t *c;
        std::string name;
        xcb_atom_t atom;
    };
    static std::vector<Interned> interned;
    const auto known = [c](const char *name) {
        return std::find_if(interned.begin(), interned.end(), [c, name](const Interned &i) {
            return i.c == c && i.name == name;
        });
    };
    // Every question first, then every answer: one wait for the lot.
    std::vector<std::pair<const char *, xcb_intern_atom_cookie_t>> asked;
    for (const char *name : names)
        if (known(name) == interned.end())
            asked.emplace_back(name, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name));
    for (const auto &[name, cookie] : asked) {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr));
        if (reply)
            interned.push_back({c, name, reply->atom});
    }
    std::vector<std::uint32_t> result;
    for (const char *name : names) {
        const auto at = known(name);
        result.push_back(at == interned.end() ? std::uint32_t(XCB_ATOM_NONE) : at->atom);
    }
    return result;
}

std::uint32_t rootOf(xcb_connection_t *c, std::uint32_t window)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    if (setup && setup->roots_len == 1)
        return xcb_setup_roots_iterator(setup).data->root;
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    return tree ? tree->root : xcb_window_t(XCB_WINDOW_NONE);
}

void sendToRoot(xcb_connection_t *c, std::uint32_t root, std::uint32_t window, std::uint32_t type,
                std::uint32_t d0, std::uint32_t d1)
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

void skipTaskbar(QWindow *window)
{
    xcb_connection_t *c = xConnection();
    if (!c || !window || !window->handle())
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const std::vector<std::uint32_t> named =
        atoms(c, {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
    const xcb_atom_t state = named[0];
    const xcb_atom_t skip[] = {named[1], named[2]};
    // The window manager reads the property when the window maps (Qt keeps atoms it does not
    // know of), and takes the request for a window that is already on screen.
    std::vector<std::uint32_t> states = list(c, id, state);
    for (xcb_atom_t a : skip)
        if (std::find(states.begin(), states.end(), a) == states.end())
            states.push_back(a);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.data());
    if (window->isVisible()) {
        const xcb_window_t root = rootOf(c, id);
        for (xcb_atom_t a : skip)
            sendToRoot(c, root, id, state, 1 /* add */, a);
    }
    xcb_flush(c);
}

} // namespace DesktopWindow
