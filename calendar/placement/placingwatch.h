#pragma once

// The main window's start-up placing on the real window system: feeds the placing machine
// what the window, its frame watch and the X server say, and does what it answers. The X
// server is asked again only when it tells of a change: of the frame it publishes, of the
// place, size or map state of the window or of the window manager's frame around it.

#include "placing.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;
class QWidget;

namespace XWindow {
class Watch;
}

class PlacingWatch : public QObject
{
public:
    // `sizeForFrame` sizes and lays out `window` for the frame it has now; `layOut` lays it
    // out anew for a frame that changed once placing has ended.
    PlacingWatch(QWidget *window, std::function<void()> sizeForFrame, std::function<void()> layOut);
    ~PlacingWatch() override;

    // Sizes and centres the window for the frame known now; call before it first shows.
    void begin();

    bool placing() const { return m_machine.placing(); }

    // Gets every event the machine receives, and each of its answers as it is carried out;
    // none unless set. The program sets none: a recording build of the tests does, before
    // the window exists.
    struct Recorder
    {
        void (*event)(const Placing::Event &event);
        void (*answer)(const Placing::Action &action);
    };
    static void setRecorder(Recorder recorder);

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void feed(const Placing::Event &event);
    void apply(const Placing::Action &action);
    void askServer();
    Placing::ServerView serverView() const;
    QTimer *timer(Placing::Timer which) const;

    QWidget *m_window;
    std::function<void()> m_sizeForFrame;
    std::function<void()> m_layOut;
    Placing::StartupPlacing m_machine;
    QTimer *m_timers[2] = {};
    QPointer<XWindow::Watch> m_server; // the X server's word of each change, while placing
    bool m_asking = false;             // a question to the server is queued
};
