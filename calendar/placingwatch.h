#pragma once

// The main window's start-up placing on the real window system: feeds the placing machine
// what the window, its frame watch and the X server say, and does what it answers.

#include "placing.h"

#include <QObject>

#include <functional>

class QString;
class QTimer;
class QWidget;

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

    // Gets every event the machine receives, as a line of a test's table, and each of its
    // answers as a remark; none unless set. The program sets none: a recording build of the
    // tests does, before the window exists.
    using Recorder = void (*)(const QString &line);
    static void setRecorder(Recorder recorder);

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void feed(const Placing::Event &event);
    void apply(const Placing::Action &action);
    Placing::ServerView serverView() const;
    QTimer *timer(Placing::Timer which) const;

    QWidget *m_window;
    std::function<void()> m_sizeForFrame;
    std::function<void()> m_layOut;
    Placing::StartupPlacing m_machine;
    QTimer *m_timers[3] = {};
};
