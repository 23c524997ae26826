#pragma once

// Calendar1 as assistive technology reads it: a table named with the month and year on view,
// one column header per weekday and one cell per shown day, named with its full date in the
// view's language. The view paints its cells itself, so it tells of its changes here.

#include <QDate>
#include <QLocale>
#include <QString>

class CalendarView;

namespace CalendarViewAccessible {

// Installs the interface factory for the view's class; later calls do nothing.
void install();

// The selection moved from `from` to the view's value: the old and new cells report their
// selected state, the new one the focus while the view has it, and a new page new names.
void selectionMoved(CalendarView *view, QDate from);

// The day marked as today moved from `from` (invalid at none) to the view's today: the old
// and new day's cells, where on the page, report their new descriptions.
void todayMoved(CalendarView *view, QDate from);

// The texts the names come from changed: language, first weekday or name lengths.
void namesChanged(CalendarView *view);

// The view took the focus: the selected cell takes it on to the screen reader.
void focusEntered(CalendarView *view);

// "today", "previous month", "next month" in the language of `locale`.
enum class Phrase { Today, PreviousMonth, NextMonth };
QString phrase(Phrase which, const QLocale &locale);

} // namespace CalendarViewAccessible
