#pragma once

// The window manager's frame around the calendar's windows: learnt before a window first
// appears where the window manager tells it, watched for where it comes late or changes
// (maximizing drops a border), and read anew wherever a size or place depends on it.

#include <QMarginsF>
#include <QObject>
#include <QPoint>

#include <functional>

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

// Moves `window` so that its outer rectangle lies in the middle of its screen.
void centreOnScreen(QWidget *window);

// Calls `tick` every `interval` milliseconds, at most `times` times, until it returns false:
// the bounded watch of a window that is still being framed and placed. Ends with `owner`.
void pollWhile(QObject *owner, int interval, int times, std::function<bool()> tick);

// Keeps a dialog `window` with its `owner`: minimized, restored and stacked with it by
// window managers that group them, and out of the task bar.
void attachDialog(QWidget *window, QWidget *owner);

} // namespace WindowFrame

// Calls `changed` whenever the frame around `window` differs from the one it knew: where
// the window manager publishes frame extents, as they change; elsewhere (Wayland's frames
// of Qt's own drawing) by polling Qt's frame for two seconds after the window first shows.
class FrameWatch : public QObject
{
public:
    // `known` is the frame the window was last sized and placed with.
    FrameWatch(QWidget *window, QMarginsF known, std::function<void()> changed);
    ~FrameWatch() override;

private:
    class Filter;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void check();

    QWidget *m_window;
    std::function<void()> m_changed;
    QMarginsF m_last;
    Filter *m_filter = nullptr;
};
