#pragma once

// The window manager's frame around the calendar's windows: learnt before a window first
// appears where the window manager tells it, watched for where it comes late or changes
// (maximizing drops a border), and read anew wherever a size or place depends on it.

#include <QList>
#include <QMarginsF>
#include <QObject>
#include <QPoint>
#include <QSize>

#include <functional>

class QTimer;
class QWidget;

namespace WindowFrame {

// What the frame adds around `window`'s client area now, in device-independent pixels: on X
// the frame extents the window manager publishes (none: no frame), elsewhere Qt's frame.
QMarginsF margins(const QWidget *window);

// The outer size, frame included, in device-independent pixels.
QSizeF outerSize(const QWidget *window);

// Creates `window`'s platform window and asks the window manager for the frame it will get,
// waiting a moment for the answer; true when the frame is known before the window maps.
bool learnBeforeMapping(QWidget *window);

// Where `window` was moved (frame included) before it maps, with the frame learnt: places
// its client inside that frame itself, since Qt would not count a frame it has not seen.
void keepFramePosition(QWidget *window);

// Where `window`'s client goes for its outer rectangle to lie in the middle of its screen.
QPoint centredPlace(const QWidget *window);
// The same for a client of size `client`.
QPoint centredPlace(const QWidget *window, QSize client);

// Moves `window` so that its outer rectangle lies in the middle of its screen.
void centreOnScreen(QWidget *window);

// Keeps a dialog `window` with its `owner`: minimized, restored and stacked with it by
// window managers that group them, and out of the task bar.
void attachDialog(QWidget *window, QWidget *owner);

} // namespace WindowFrame

// Watches a window from its first showing, and costs nothing once it has settled. Calls
// `changed` whenever the frame around it differs from the one it knew: where the window
// manager publishes frame extents, as they change (maximizing drops a border); elsewhere
// (Wayland's frames of Qt's own drawing) by polling Qt's frame for two seconds after the
// window first shows. A window shown `centred` is also kept in the middle of its screen while
// it is still being placed: a window manager may map it where its own policy says, a busy one
// without telling the client. Placing ends when anything but the program resizes the window
// or changes its state, and a while after the window manager first places it.
class FrameWatch : public QObject
{
public:
    enum class Placing { None, Centred };

    // `known` is the frame the window was last sized and placed with; `changed` learns
    // whether the window is still being placed, so that it can size and place it anew.
    FrameWatch(QWidget *window, QMarginsF known, std::function<void(bool placing)> changed,
               Placing placing = Placing::None);
    ~FrameWatch() override;

private:
    class Filter;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void startPolling();
    void poll();
    void check();
    bool keepCentred();

    QWidget *m_window;
    std::function<void(bool)> m_changed;
    QMarginsF m_last;
    Filter *m_filter = nullptr;
    bool m_placing;
    bool m_keepingCentred; // the place on the server is compared with the centre
    QSize m_placedSize;       // the size the program placed the window with
    QList<QSize> m_askedSizes; // the sizes it was placed with before
    bool m_placingEnds = false; // the end of placing is timed
    bool m_placingAnew = false; // `changed` is sizing and placing the window
    QTimer *m_poll = nullptr;
    int m_framePolls = 0;     // left of the frame's bounded poll
};
