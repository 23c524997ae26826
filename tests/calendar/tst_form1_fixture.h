#pragma once

// What the main window's tests share: a Form1 on a fixed day, whose starter records what the
// window asks to start (or is the desktop's, for the tests of the desktop's starter), with its
// view and menus at hand.

#include "calendarview.h"
#include "form1.h"
#include "menus.h"
#include "recordingstarter.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QTest>

template <class Starter = RecordingStarter>
struct Form1FixtureOf
{
    // Today for every such window, so that what a test sees does not hang on the day it runs.
    static inline const QDate Today{2026, 12, 22};

    CalendarView &view() const { return *window.calendar(); }
    MainMenus &menus() const { return window.menus(); }
    QAction *action(Menus::Item item) const { return window.menus().action(item); }

    // Shows the window as the program does, centred; true once it is on screen.
    bool show()
    {
        window.showCentred();
        return QTest::qWaitForWindowExposed(&window);
    }

    // The same, and the active window, so that keys reach it; true once it is active.
    bool showActive()
    {
        window.showCentred();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }

    Starter starter;
    Form1 window{starter, [] { return Today; }};
};

using Form1Fixture = Form1FixtureOf<>;

// The window shown, or shown and active, from the start. One that could not be says so, for
// the checks that follow to tell why they fail.
struct ShownForm1Fixture : Form1Fixture
{
    ShownForm1Fixture()
    {
        if (!show())
            qWarning("window not exposed");
    }
};

struct ActiveForm1Fixture : Form1Fixture
{
    ActiveForm1Fixture()
    {
        if (!showActive())
            qWarning("window not active");
    }
};
