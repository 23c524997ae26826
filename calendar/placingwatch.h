#pragma once

// The main window's start-up placing on the real window system: feeds the placing machine
// what the window, its frame watch and the X server say, and does what it answers.
//
// With ORVANE_PLACING_TRACE=FILE in the environment (read once, at start) every event the
// machine receives goes to FILE as a line of a test's table, its answers as remarks.

#include "placing.h"

#include <QObject>

#include <functional>
#include <memory>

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

private:
    class Trace;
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
    std::unique_ptr<Trace> m_trace;
};
