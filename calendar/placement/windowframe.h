#pragma once

// The window manager's frame around the calendar's windows, inside the folder: learnt before
// a window first appears where the window manager tells it, and watched for where it comes
// late or changes (maximizing drops a border). What the rest may use is in placement.h.

#include "placement.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QTimer;

namespace XWindow {
class Watch;
}

namespace WindowFrame {

// Creates `window`'s platform window and asks the window manager for the frame it will get,
// waiting a moment for the answer; true when the frame is known before the window maps.
bool learnBeforeMapping(QWidget *window);

// Puts `window`'s client at `place`, also as the place its platform window maps at.
void placeClient(QWidget *window, QPoint place);

} // namespace WindowFrame

// Watches a window's frame, and costs nothing once it has settled. Calls `changed` whenever
// the frame around it differs from the one it knew: on X as the window manager changes the
// extents it publishes (maximizing drops a border); elsewhere (Wayland's frames of Qt's own
// drawing) by polling Qt's frame for two seconds after the window first shows (or from now,
// made for a window showing already).
class FrameWatch : public QObject
{
public:
    // `known` is the frame the window was last sized and placed with.
    FrameWatch(QWidget *window, QMarginsF known, std::function<void(QMarginsF now)> changed);
    ~FrameWatch() override;

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void startPoll();
    void poll();
    void check();

    QWidget *m_window;
    std::function<void(QMarginsF)> m_changed;
    QMarginsF m_last;
    QPointer<XWindow::Watch> m_told; // on X: the window manager's word of each change
    QTimer *m_poll = nullptr;
    int m_polls = 0; // left of the bounded poll
};
