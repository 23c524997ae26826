#include "xwindow.h"

#include "desktopwindow.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <unordered_map>

namespace XWindow {

namespace {

using DesktopWindow::Reply;

// An answer, or none where the server refused the question: the window went meanwhile. The
// refusal is ours to take, not Qt's to print.
template <typename T, typename Cookie, typename Get>
Reply<T> answer(xcb_connection_t *c, Cookie cookie, Get get)
{
    xcb_generic_error_t *error = nullptr;
    Reply<T> reply(get(c, cookie, &error));
    std::free(error);
    return reply;
}

struct XId
{
    xcb_connection_t *c;
    xcb_window_t id;
};
std::optional<XId> xId(const QWindow *window)
{
    xcb_connection_t *c = DesktopWindow::xConnection();
    if (!c || !window || !window->handle())
        return std::nullopt;
    return XId{c, static_cast<xcb_window_t>(window->winId())};
}

xcb_get_property_cookie_t askList(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property)
{
    return xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
}

// A 32-bit list property's values; empty when it is not set.
std::vector<std::uint32_t> listOf(xcb_connection_t *c, xcb_get_property_cookie_t cookie)
{
    const auto reply = answer<xcb_get_property_reply_t>(c, cookie, xcb_get_property_reply);
    if (!reply || reply->format != 32)
        return {};
    const auto *values = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

std::optional<QMargins> extentsOf(const std::vector<std::uint32_t> &e)
{
    if (e.size() != 4)
        return std::nullopt;
    return QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]));
}

// The window a structure event tells of (for a window's own selection, the one it came to).
template <typename Event>
xcb_window_t windowOf(const xcb_generic_event_t *event)
{
    return reinterpret_cast<const Event *>(event)->window;
}

} // namespace

// Sees the server's events before Qt handles them: keeps each window's frame extents until
// the window manager changes them, and tells the watches of what they watch.
class Hub : public QObject, public QAbstractNativeEventFilter
{
public:
    static Hub &of(xcb_connection_t *c)
    {
        // One for each application object, on its connection: tests make more than one.
        static QPointer<Hub> hub;
        if (!hub || hub->m_c != c)
            hub = new Hub(c);
        return *hub;
    }

    struct Atoms
    {
        xcb_atom_t extents = XCB_ATOM_NONE, request = XCB_ATOM_NONE, supported = XCB_ATOM_NONE;
    };
    const Atoms atoms;

    // The extents kept for `window`, if any are: none kept is not the same as no frame.
    const std::optional<QMargins> *known(xcb_window_t window) const
    {
        const auto at = m_extents.find(window);
        return at == m_extents.end() ? nullptr : &at->second;
    }
    void keep(xcb_window_t window, std::optional<QMargins> extents) { m_extents[window] = extents; }

    void add(Watch *watch) { m_watches.push_back(watch); }
    void remove(Watch *watch) { std::erase(m_watches, watch); }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        xcb_window_t window = XCB_WINDOW_NONE;
        xcb_atom_t atom = XCB_ATOM_NONE;
        const int kind = event->response_type & 0x7f;
        switch (kind) {
        case XCB_PROPERTY_NOTIFY: {
            const auto *e = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            window = e->window;
            atom = e->atom;
            if (atom == atoms.extents)
                m_extents.erase(window); // asked anew when next wanted
            break;
        }
        case XCB_CONFIGURE_NOTIFY: window = windowOf<xcb_configure_notify_event_t>(event); break;
        case XCB_MAP_NOTIFY: window = windowOf<xcb_map_notify_event_t>(event); break;
        case XCB_UNMAP_NOTIFY: window = windowOf<xcb_unmap_notify_event_t>(event); break;
        case XCB_REPARENT_NOTIFY: window = windowOf<xcb_reparent_notify_event_t>(event); break;
        case XCB_DESTROY_NOTIFY:
            window = windowOf<xcb_destroy_notify_event_t>(event);
            m_extents.erase(window);
            break;
        default:
            return false;
        }
        for (Watch *watch : std::vector(m_watches))
            watch->notified(window, kind, atom);
        return false;
    }

private:
    // Its filter goes with it: a native filter takes itself off as it is destroyed.
    explicit Hub(xcb_connection_t *c)
        : QObject(QCoreApplication::instance())
        , atoms(atomsOf(c))
        , m_c(c)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    static Atoms atomsOf(xcb_connection_t *c)
    {
        const auto a = DesktopWindow::atoms(
            c, {"_NET_FRAME_EXTENTS", "_NET_REQUEST_FRAME_EXTENTS", "_NET_SUPPORTED"});
        return {a[0], a[1], a[2]};
    }

    xcb_connection_t *m_c;
    std::unordered_map<xcb_window_t, std::optional<QMargins>> m_extents;
    std::vector<Watch *> m_watches;
};

std::optional<QMargins> frameExtents(const QWindow *window)
{
    const auto w = xId(window);
    if (!w)
        return std::nullopt;
    Hub &hub = Hub::of(w->c);
    if (const auto known = hub.known(w->id))
        return *known;
    const auto extents = extentsOf(listOf(w->c, askList(w->c, w->id, hub.atoms.extents)));
    hub.keep(w->id, extents);
    return extents;
}

std::optional<Answer> ask(const QWindow *window)
{
    const auto w = xId(window);
    if (!w)
        return std::nullopt;
    const auto [c, id] = *w;
    const xcb_window_t root = DesktopWindow::rootOf(c, id);
    // Sent together, then read: one wait for the three.
    const auto at = xcb_translate_coordinates(c, id, root, 0, 0);
    const auto attributes = xcb_get_window_attributes(c, id);
    Hub &hub = Hub::of(c);
    const auto frame = askList(c, id, hub.atoms.extents);
    Answer result;
    if (const auto reply = answer<xcb_translate_coordinates_reply_t>(c, at, xcb_translate_coordinates_reply))
        result.place = QPoint(reply->dst_x, reply->dst_y);
    if (const auto reply = answer<xcb_get_window_attributes_reply_t>(c, attributes, xcb_get_window_attributes_reply))
        result.viewable = reply->map_state == XCB_MAP_STATE_VIEWABLE;
    const auto extents = extentsOf(listOf(c, frame));
    hub.keep(id, extents);
    result.framed = extents.has_value();
    return result;
}

bool learnFrameBeforeMapping(QWindow *window, std::chrono::milliseconds bound)
{
    const auto w = xId(window);
    if (!w)
        return false;
    const auto [c, id] = *w;
    Hub &hub = Hub::of(c);
    const Hub::Atoms atoms = hub.atoms;
    const xcb_window_t root = DesktopWindow::rootOf(c, id);
    // Whether the frame is known already, and whether the window manager would tell it.
    const auto frame = askList(c, id, atoms.extents);
    const auto supported = askList(c, root, atoms.supported);
    std::optional<QMargins> extents = extentsOf(listOf(c, frame));
    const std::vector<std::uint32_t> supports = listOf(c, supported);
    hub.keep(id, extents);
    if (extents)
        return true;
    if (std::find(supports.begin(), supports.end(), atoms.request) == supports.end())
        return false;
    DesktopWindow::sendToRoot(c, root, id, atoms.request);
    xcb_flush(c);
    // The window manager answers within a few milliseconds; the reader thread of Qt keeps
    // the connection's events, so a short poll of the property is all it takes.
    const auto giveUp = std::chrono::steady_clock::now() + bound;
    while (!(extents = extentsOf(listOf(c, askList(c, id, atoms.extents))))) {
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    hub.keep(id, extents);
    return true;
}

Watch::Watch(QWindow *window, bool structure, std::function<void()> changed)
    : QObject(window)
    , m_window(window)
    , m_changed(std::move(changed))
    , m_structure(structure)
{
    const auto w = xId(window);
    if (!w)
        return;
    m_hub = &Hub::of(w->c);
    m_hub->add(this);
    // A window that has not shown yet lies in no frame: its reparenting will be told.
    if (m_structure && window->isVisible())
        followAncestors();
}

Watch::~Watch()
{
    // The window may be gone by now, and with it the server's window: the frames of the
    // window manager are told nothing more of it.
    if (m_hub)
        m_hub->remove(this);
    if (m_structure && xId(m_window))
        selectOnAncestors(false);
}

void Watch::stopStructure()
{
    if (!m_structure)
        return;
    selectOnAncestors(false);
    m_ancestors.clear();
    m_structure = false;
}

void Watch::notified(std::uint32_t window, int type, std::uint32_t atom)
{
    const auto w = xId(m_window);
    if (!w)
        return;
    if (type == XCB_PROPERTY_NOTIFY) {
        if (window == w->id && atom == m_hub->atoms.extents)
            tell();
        return;
    }
    if (!m_structure)
        return;
    const bool ours = window == w->id;
    if (!ours && std::find(m_ancestors.begin(), m_ancestors.end(), window) == m_ancestors.end())
        return;
    if (type == XCB_REPARENT_NOTIFY || type == XCB_DESTROY_NOTIFY) {
        // A window of the chain was put elsewhere: followed anew, from the event loop.
        QMetaObject::invokeMethod(this, [this] {
            if (m_structure)
                followAncestors();
        }, Qt::QueuedConnection);
    }
    tell();
}

void Watch::followAncestors()
{
    const auto w = xId(m_window);
    if (!w)
        return;
    selectOnAncestors(false);
    m_ancestors.clear();
    xcb_window_t window = w->id;
    // The window manager's frame, and any window of its between that and the root.
    for (int depth = 0; depth < 8; ++depth) {
        const auto tree = answer<xcb_query_tree_reply_t>(w->c, xcb_query_tree(w->c, window),
                                                         xcb_query_tree_reply);
        if (!tree || tree->parent == XCB_WINDOW_NONE || tree->parent == tree->root)
            break;
        window = tree->parent;
        m_ancestors.push_back(window);
    }
    selectOnAncestors(true);
    // What changed before the server was asked to tell is read at the next answer.
    tell();
}

void Watch::selectOnAncestors(bool select)
{
    const auto w = xId(m_window);
    if (!w || m_ancestors.empty())
        return;
    const uint32_t mask = select ? XCB_EVENT_MASK_STRUCTURE_NOTIFY : XCB_EVENT_MASK_NO_EVENT;
    for (xcb_window_t ancestor : m_ancestors) {
        // A frame the window manager has destroyed meanwhile refuses: nothing to print.
        xcb_discard_reply(w->c, xcb_change_window_attributes_checked(
                                    w->c, ancestor, XCB_CW_EVENT_MASK, &mask).sequence);
    }
    xcb_flush(w->c);
}

void Watch::tell()
{
    if (m_told)
        return;
    m_told = true;
    QMetaObject::invokeMethod(this, [this] {
        m_told = false;
        m_changed();
    }, Qt::QueuedConnection);
}

} // namespace XWindow
