#pragma once

// What both programs ask of the desktop beyond what Qt asks for them: X11 where a Wayland
// session also offers it, one line instead of an abort where no display answers, X's atoms
// interned in one batch, and windows kept off the task bar. Off X11 (Wayland, offscreen)
// every call on a window does nothing. Compiled into each program's own library: the
// programs share this source, not code at link time.

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class QWindow;
struct xcb_connection_t;

namespace DesktopWindow {

// Sets a window's caption, and its icon text to the same: a screen reader names a minimized
// window by its icon text, which Qt leaves empty.
void setCaption(QWidget &window, const QString &caption);

// The platform the application object is to start on, chosen before it exists. A Wayland
// session that also runs an X server (XWayland) lets windows place and size themselves there,
// where native Wayland leaves that to the compositor; a platform the user chose wins, and
// without X native Wayland is tried. Where no display answers at all, Qt would end the
// program through abort(), with advice to reinstall it: the program says which display it
// could not open instead.
class PlatformChoice
{
public:
    PlatformChoice();
    ~PlatformChoice();
    PlatformChoice(const PlatformChoice &) = delete;
    PlatformChoice &operator=(const PlatformChoice &) = delete;

    // False when no display answered; the application object would not start.
    bool hasDisplay() const { return m_noDisplay.empty(); }

    // Says on standard error, in one line under the name the program was started by, which
    // display could not be opened; returns the exit status for it.
    int tellNoDisplay(const char *argv0) const;

    // Call once the application object exists: the programs this one starts choose their
    // own platform, and the test connection goes.
    void applicationStarted();

private:
    void choose(const char *platforms);

    xcb_connection_t *m_x = nullptr;
    bool m_chose = false;
    std::string m_noDisplay;
};

// The X connection of the xcb platform; none elsewhere (the offscreen platform may offer an
// X connection of its own, which shows nothing).
xcb_connection_t *xConnection();

// True on X11, where the window manager's frame is what it publishes.
inline bool onX11()
{
    return xConnection() != nullptr;
}

// A reply of the X server, which its reader frees.
struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// The atoms of `names` on `c`, in their order (0 for one the server did not give): asked for
// together, the ones not known yet, and kept for the connection's life, for an atom never
// changes while it lasts.
std::vector<std::uint32_t> atoms(xcb_connection_t *c, std::initializer_list<const char *> names);

// The root window above `window`: the screen's own where the server has one screen (no
// question asked), else the server's answer.
std::uint32_t rootOf(xcb_connection_t *c, std::uint32_t window);

// Sends the window manager a client message of `type` about `window`, as EWMH has it.
void sendToRoot(xcb_connection_t *c, std::uint32_t root, std::uint32_t window, std::uint32_t type,
                std::uint32_t d0 = 0, std::uint32_t d1 = 0);

// Keeps `window` (created, mapped or not) out of the task bar and the window switcher.
void skipTaskbar(QWindow *window);

} // namespace DesktopWindow
