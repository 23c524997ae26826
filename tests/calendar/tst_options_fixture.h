#pragma once

// What the options dialog's tests share: a month view set up property by property, and the
// dialog preloaded over it, as the main window's load step leaves it.

#include "calendarview.h"
#include "options/frmoptions.h"
#include "options/optionshost.h"
#include "options/pendingsettings.h"
#include "recordingstarter.h"

#include <QApplication>
#include <QTest>

using P = CalendarView::Property;

// Every property the dialog reads or writes, with the view's own start values.
struct ViewSettings
{
    qint16 firstWeekday = 2;
    qint16 dayNameLength = 1;
    qint16 monthNameLength = 2;
    qint32 cellEffect = 0;
    bool dateSelectors = true;
    bool horizontalGrid = true;
    bool verticalGrid = true;
    qint32 monthColor = 0x00FF0000;
    qint32 dayColor = 0;

    bool operator==(const ViewSettings &) const = default;
};

inline void configure(CalendarView &view, const ViewSettings &s)
{
    view.set(P::FirstWeekday, QVariant::fromValue(s.firstWeekday));
    view.set(P::DayNameLength, QVariant::fromValue(s.dayNameLength));
    view.set(P::MonthNameLength, QVariant::fromValue(s.monthNameLength));
    view.set(P::CellEffect, QVariant::fromValue(s.cellEffect));
    view.set(P::DateSelectors, s.dateSelectors);
    view.set(P::HorizontalGrid, s.horizontalGrid);
    view.set(P::VerticalGrid, s.verticalGrid);
    view.set(P::MonthColor, QVariant::fromValue(s.monthColor));
    view.set(P::DayColor, QVariant::fromValue(s.dayColor));
}

inline ViewSettings readBack(const CalendarView &view)
{
    ViewSettings s;
    s.firstWeekday = qint16(view.get(P::FirstWeekday).toInt());
    s.dayNameLength = qint16(view.get(P::DayNameLength).toInt());
    s.monthNameLength = qint16(view.get(P::MonthNameLength).toInt());
    s.cellEffect = view.get(P::CellEffect).toInt();
    s.dateSelectors = view.get(P::DateSelectors).toBool();
    s.horizontalGrid = view.get(P::HorizontalGrid).toBool();
    s.verticalGrid = view.get(P::VerticalGrid).toBool();
    s.monthColor = Pending::toColour(view.get(P::MonthColor));
    s.dayColor = Pending::toColour(view.get(P::DayColor));
    return s;
}

inline char *toString(const ViewSettings &s)
{
    return QTest::toString(
        QStringLiteral("first %1 dayLen %2 monLen %3 cells %4 selectors %5 h %6 v %7 "
                       "month %8 day %9")
            .arg(s.firstWeekday).arg(s.dayNameLength).arg(s.monthNameLength).arg(s.cellEffect)
            .arg(s.dateSelectors).arg(s.horizontalGrid).arg(s.verticalGrid)
            .arg(s.monthColor, 8, 16, QLatin1Char('0')).arg(s.dayColor, 8, 16, QLatin1Char('0')));
}

// A month view with the dialog preloaded over it.
struct OptionsFixture
{
    explicit OptionsFixture(const ViewSettings &settings = {})
    {
        configure(view, settings);
        host.preload();
    }

    frmOptions *dialog() const { return host.dialog(); }
    PendingSettings &pending() { return host.pending(); }

    template <class T>
    T *control(const char *name) const
    {
        T *w = host.dialog()->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }

    // Shows the loaded dialog without entering its modal loop, active, so keys reach it.
    bool show()
    {
        dialog()->show();
        dialog()->activateWindow();
        return QTest::qWaitForWindowActive(dialog());
    }

    CalendarView view;
    RecordingStarter starter;
    OptionsHost host{view, starter, nullptr};
};

// A key as the window system delivers it: to the focused control of the active window.
inline void pressKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != window)
        target = window;
    QTest::keyClick(target, key, modifiers);
}

// A click where a user aims: on the indicator of a check box or option button, in the
// middle of anything else.
inline void clickControl(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
}
