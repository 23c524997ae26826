#pragma once

// The window manager's frame around the calendar's windows: learnt before a window first
// appears where the window manager tells it, watched for where it comes late or changes
// (maximizing drops a border), and read anew wherever a size or place depends on it.

#include <QMarginsF>
#include <QObject>
#include <QPoint>
#include <QRectF>
#include <QSize>

#include <functional>

class QScreen;
class QTimer;
class QWidget;

namespace WindowFrame {

// What the frame adds around `window`'s client area now, in device-independent pixels: on X
// the frame extents the window manager publishes (none: no frame), elsewhere Qt's frame.
QMarginsF margins(const QWidget *window);

// The outer size, frame included, in device-independent pixels.
QSizeF outerSize(const QWidget *window);

// The outer rectangle, frame included, in device-independent pixels.
QRectF outerRect(const QWidget *window);

// The monitor that holds `window`: the one under the centre of its outer rectangle (Qt's
// screen of the window where that centre lies on none); the primary one for no window.
QScreen *screenOf(const QWidget *window);

// Creates `window`'s platform window and asks the window manager for the frame it will get,
// waiting a moment for the answer; true when the frame is known before the window maps.
bool learnBeforeMapping(QWidget *window);

// Puts `window`'s client at `place`, also as the place its platform window maps at.
void placeClient(QWidget *window, QPoint place);

// Keeps a dialog `window` with its `owner`: minimized, restored and stacked with it by
// window managers that group them, and out of the task bar.
void attachDialog(QWidget *window, QWidget *owner);

// Where a box goes: the top left of its outer rectangle, for the outer size it has then.
using Centring = std::function<QPointF(QSizeF outer)>;

// Places `box`, a window the calendar opens over `owner`, where `centring` says, frame
// included: as its window is about to map, with the frame the window manager tells it then
// (else the frame it has, else its owner's), and again while it shows whenever its frame
// comes late or changes. Call once, before the box first shows.
void centreBox(QWidget *box, QWidget *owner, Centring centring);

// centreBox on the window `box` belongs to (its parent's), kept on the monitor that holds
// that window as far as it fits there.
void centreOnOwner(QWidget *box);

} // namespace WindowFrame

// Watches a window's frame from its first showing, and costs nothing once it has settled.
// Calls `changed` whenever the frame around it differs from the one it knew: where the window
// manager publishes frame extents, as they change (maximizing drops a border); elsewhere
// (Wayland's frames of Qt's own drawing) by polling Qt's frame for two seconds after the
// window first shows (or from now, made for a window showing already).
class FrameWatch : public QObject
{
public:
    // `known` is the frame the window was last sized and placed with.
    FrameWatch(QWidget *window, QMarginsF known, std::function<void(QMarginsF now)> changed);
    ~FrameWatch() override;

private:
    class Filter;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void startPoll();
    void poll();
    void check();

    QWidget *m_window;
    std::function<void(QMarginsF)> m_changed;
    QMarginsF m_last;
    Filter *m_filter = nullptr;
    QTimer *m_poll = nullptr;
    int m_polls = 0; // left of the bounded poll
};
