#pragma once

// What the X server says of one of the calendar's windows, and what it tells as that changes:
// the frame extents the window manager publishes, where the server has the window, whether it
// is on screen. Each question is asked once and its answer kept until the server tells of a
// change, and questions asked together wait once for their answers. Off X (Wayland,
// offscreen) there are no answers and nothing is told.

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QWindow;

namespace XWindow {

class Hub;

// The frame the window manager draws around `window`, in the server's own pixels (left, top,
// right, bottom), as it publishes it; nothing where it does not (yet), or off X.
std::optional<QMargins> frameExtents(const QWindow *window);

// What the server says of `window` now, asked together.
struct Answer
{
    std::optional<QPoint> place; // the client area's top left, in the server's pixels
    bool viewable = false;       // mapped on screen: the window manager has taken it on
    bool framed = false;         // the window manager publishes a frame for it
};
// Nothing off X, or before Qt has created the window. Qt's own idea of the place can be
// stale: a window manager that places a window as it maps it need not tell the client.
std::optional<Answer> ask(const QWindow *window);

// Asks the window manager what frame it will give `window`, created but not yet mapped, and
// waits at most `bound` for the answer. The window can then be sized and centred frame
// included before it first appears. True when the frame is known.
bool learnFrameBeforeMapping(QWindow *window, std::chrono::milliseconds bound);

// Calls `changed`, from the event loop and once for each batch of the server's events, when
// the server tells that `window`'s frame extents changed; with `structure` also when it
// tells of a change of the window's place, size, map state or parent, or of any window it
// lies in (the window manager's frame moved or mapped). Nothing off X.
class Watch : public QObject
{
public:
    Watch(QWindow *window, bool structure, std::function<void()> changed);
    ~Watch() override;

    // From now on only the frame extents: the server is asked to tell no more of the rest.
    void stopStructure();

private:
    friend class Hub;
    void notified(std::uint32_t window, int type, std::uint32_t atom);
    void followAncestors();
    void selectOnAncestors(bool select);
    void tell();

    QWindow *m_window;
    QPointer<Hub> m_hub;
    std::function<void()> m_changed;
    bool m_structure;
    bool m_told = false;                  // a call of `changed` is queued
    std::vector<std::uint32_t> m_ancestors; // up to the root, which is left out
};

} // namespace XWindow
