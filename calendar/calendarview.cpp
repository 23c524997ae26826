#include "calendarview.h"

#include "calendarview_accessible.h"
#include "calendarview_month.h"
#include "calendarview_values.h"
#include "designedface.h"
#include "fonts.h"
#include "listaccessible.h"
#include "twips.h"
#include "units.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QWheelEvent>

namespace {

using CalendarValues::Settings;

// The title, the weekday names and the day numbers all use this one font.
QFont viewFont()
{
    // Its metric twin where it is not installed, which fontconfig would pick after a search.
    QFont font = Fonts::designed({"Courier New", "Liberation Mono"});
    font.setPointSizeF(9.75);
    font.setWeight(QFont::Normal); // plain: not italic, underlined or struck out
    return font;
}

constexpr int Margin = 4;     // around the title row's contents
constexpr int SelectorGap = 4; // between the month list and the year selector
// The day numbers' worked-out colours aim above the least readable ratio: a digit's thin
// strokes are drawn lighter than its colour.
constexpr double DigitRatio = 5.0;

// Where the parts of the view lie for one size; cell edges as running boundaries so the
// cells share the width and height out evenly.
struct Layout
{
    QRect title;
    QRect header;
    int left[CalendarMonth::Columns + 1] = {};
    int top[CalendarMonth::Rows + 1] = {};

    QRect cell(int column, int row) const
    {
        return QRect(QPoint(left[column], top[row]),
                     QPoint(left[column + 1] - 1, top[row + 1] - 1));
    }
    QRect headerCell(int column) const
    {
        return QRect(QPoint(left[column], header.top()),
                     QPoint(left[column + 1] - 1, header.bottom()));
    }
    // The cell under `pos`, row by row from the top left, or -1.
    int cellAt(QPoint pos) const
    {
        if (pos.y() < top[0] || pos.y() >= top[CalendarMonth::Rows])
            return -1;
        for (int r = 0; r < CalendarMonth::Rows; ++r) {
            for (int c = 0; c < CalendarMonth::Columns; ++c) {
                if (cell(c, r).contains(pos))
                    return r * CalendarMonth::Columns + c;
            }
        }
        return -1;
    }
};

} // namespace

struct CalendarView::Private
{
    CalendarView *q;
    Settings settings;
    TodayFn todaySource = clockToday;
    QComboBox *monthList = nullptr;
    QSpinBox *yearSelector = nullptr;
    // The day marked as today, as the picture shows it and assistive technology reads it;
    // both answer from here, so they cannot disagree between two looks at the clock.
    QDate markedToday;
    QTimer *todayCheck = nullptr;

    QDate today() const { return markedToday; }

    // Reads the date and, when it has moved (midnight, a suspend, a clock or time-zone
    // change), marks the new day; the selected day stays where the user put it.
    void lookAtToday()
    {
        const QDate now = todaySource();
        if (now != markedToday) {
            const QDate was = markedToday;
            markedToday = now;
            q->repaint(); // on screen before assistive technology hears of it
            CalendarViewAccessible::todayMoved(q, was);
        }
        todayCheck->start(msecsToNextDayCheck(clockTimeOfDay()));
    }

    QColor colour(quint32 value) const { return Colour::toQColor(value, q->palette()); }

    int titleHeight() const
    {
        // The same height with or without the selectors, so the month does not jump.
        const int text = q->fontMetrics().height() + 2 * Margin;
        const int selectors = qMax(monthList->sizeHint().height(),
                                   yearSelector->sizeHint().height())
                              + Margin;
        return qMax(text, selectors);
    }

    // Worked out afresh for each paint and click: cheap, and never stale.
    Layout computeLayout() const
    {
        Layout l;
        const int w = q->width();
        const int titleH = titleHeight();
        const int headerH = q->fontMetrics().height() + 6;
        l.title = QRect(0, 0, w, titleH);
        l.header = QRect(0, titleH, w, headerH);
        const int cellsTop = titleH + headerH;
        const int cellsH = qMax(0, q->height() - cellsTop);
        for (int c = 0; c <= CalendarMonth::Columns; ++c)
            l.left[c] = c * w / CalendarMonth::Columns;
        for (int r = 0; r <= CalendarMonth::Rows; ++r)
            l.top[r] = cellsTop + r * cellsH / CalendarMonth::Rows;
        return l;
    }

    // The selectors sit at the right of the title row.
    void placeSelectors()
    {
        if (!monthList)
            return; // a font or style change while the constructor runs
        monthList->setVisible(settings.dateSelectors);
        yearSelector->setVisible(settings.dateSelectors);
        if (settings.dateSelectors) {
            const int titleH = titleHeight();
            const QSize year = yearSelector->sizeHint();
            const QSize month = monthList->sizeHint();
            const int yearX = q->width() - Margin - year.width();
            const int monthX = yearX - SelectorGap - month.width();
            yearSelector->setGeometry(yearX, (titleH - year.height()) / 2, year.width(),
                                      year.height());
            monthList->setGeometry(monthX, (titleH - month.height()) / 2, month.width(),
                                   month.height());
        }
        q->update();
    }

    void fillMonthNames()
    {
        const QSignalBlocker block(monthList);
        monthList->clear();
        for (int m = 1; m <= 12; ++m)
            monthList->addItem(CalendarMonth::monthName(m, 2, q->locale()), m);
        monthList->setCurrentIndex(settings.value.month() - 1);
    }

    // Shows `date`'s month with the day selected; everything that shows the date follows.
    void select(QDate date)
    {
        if (!CalendarValues::inRange(date))
            return;
        const QDate from = settings.value;
        settings.value = date;
        {
            const QSignalBlocker blockMonth(monthList);
            const QSignalBlocker blockYear(yearSelector);
            monthList->setCurrentIndex(date.month() - 1);
            yearSelector->setValue(date.year());
        }
        q->update();
        if (from != date)
            CalendarViewAccessible::selectionMoved(q, from);
    }

    void paintTitle(QPainter &p, const Layout &layout) const
    {
        QRect text = layout.title.adjusted(Margin + 2, 0, -(Margin + 2), 0);
        Qt::Alignment align = Qt::AlignCenter;
        if (settings.dateSelectors) {
            text.setRight(monthList->geometry().left() - SelectorGap);
            align = Qt::AlignLeft | Qt::AlignVCenter;
        }
        const QString title = CalendarMonth::title(settings.value, settings.monthNameLength,
                                                   q->locale());
        p.setPen(colour(settings.monthColor)); // MonthColor: the title's month and year
        p.drawText(text, int(align), p.fontMetrics().elidedText(title, Qt::ElideRight,
                                                                text.width()));
    }

    void paintHeader(QPainter &p, const Layout &layout) const
    {
        p.setPen(colour(settings.dayColor)); // DayColor: the weekday names
        for (int c = 0; c < CalendarMonth::Columns; ++c) {
            const QRect box = layout.headerCell(c).adjusted(2, 0, -2, -1);
            const QString name = CalendarMonth::weekdayName(
                CalendarMonth::weekdayInColumn(c, settings.firstWeekday),
                settings.dayNameLength, q->locale());
            // Full names may not fit a narrow view; cut them visibly rather than overlap.
            p.drawText(box, Qt::AlignCenter,
                       p.fontMetrics().elidedText(name, Qt::ElideRight, box.width()));
        }
        // The header's rule keeps the names apart from the days with the grid turned off.
        p.fillRect(QRect(0, layout.header.bottom(), q->width(), 1),
                   colour(CalendarValues::GridLines));
    }

    // Two-pixel 3-D edges: raised is lit from the top left, pressed the reverse. Not
    // qDrawWinPanel: its inner lit edge is the midlight, and the cells keep their look.
    void paintBevel(QPainter &p, const QRect &r) const
    {
        const QPalette &pal = q->palette();
        const bool raised = settings.cellEffect == CellEffect::Raised;
        const QColor outerTopLeft = pal.color(raised ? QPalette::Light : QPalette::Dark);
        const QColor innerTopLeft = pal.color(raised ? QPalette::Light : QPalette::Shadow);
        const QColor outerBottomRight = pal.color(raised ? QPalette::Shadow : QPalette::Light);
        const QColor innerBottomRight = pal.color(raised ? QPalette::Dark : QPalette::Light);
        const auto edges = [&p](const QRect &e, const QColor &topLeft, const QColor &bottomRight) {
            p.fillRect(QRect(e.left(), e.top(), e.width(), 1), topLeft);
            p.fillRect(QRect(e.left(), e.top(), 1, e.height()), topLeft);
            p.fillRect(QRect(e.left(), e.bottom(), e.width(), 1), bottomRight);
            p.fillRect(QRect(e.right(), e.top(), 1, e.height()), bottomRight);
        };
        edges(r, outerTopLeft, outerBottomRight);
        edges(r.adjusted(1, 1, -1, -1), innerTopLeft, innerBottomRight);
    }

    void paintCells(QPainter &p, const Layout &layout) const
    {
        const QPalette &pal = q->palette();
        const QDate today = this->today();
        // The other months' days are dimmed and the selection filled in the palette's
        // colours, as far as their numbers still read.
        const QColor dimmed = DesignedFace::readable(
            pal.color(QPalette::Disabled, QPalette::WindowText), colour(CalendarValues::Background),
            DigitRatio);
        const QColor selectionFill = DesignedFace::readable(
            pal.color(QPalette::Highlight), pal.color(QPalette::HighlightedText), DigitRatio);
        for (int i = 0; i < CalendarMonth::Cells; ++i) {
            const int c = i % CalendarMonth::Columns;
            const int r = i / CalendarMonth::Columns;
            const QDate date = CalendarMonth::cellDate(settings.value, settings.firstWeekday, i);
            // The grid line lies on a cell's top and left edge; the cell keeps the rest.
            QRect box = layout.cell(c, r).adjusted(settings.verticalGrid && c > 0 ? 1 : 0,
                                                   settings.horizontalGrid && r > 0 ? 1 : 0,
                                                   0, 0);
            if (box.width() < 3 || box.height() < 3)
                continue;
            if (settings.cellEffect != CellEffect::Flat)
                paintBevel(p, box);
            const int edge = settings.cellEffect == CellEffect::Flat ? 1 : 2;
            const QRect inner = box.adjusted(edge, edge, -edge, -edge);
            const bool selected = date == settings.value;
            const bool thisMonth = date.month() == settings.value.month();
            if (selected)
                p.fillRect(inner, selectionFill);
            if (date == today) {
                // Today gets a frame, the selection a fill, so both show on one day.
                p.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Highlight));
                p.drawRect(inner.adjusted(1, 1, -2, -2));
            }
            if (selected && q->hasFocus()) {
                const int in = date == today ? 3 : 1; // inside today's frame
                p.setPen(QPen(pal.color(QPalette::HighlightedText), 1, Qt::DotLine));
                p.drawRect(inner.adjusted(in, in, -in - 1, -in - 1));
            }
            if (!CalendarValues::inRange(date))
                continue;
            p.setPen(selected    ? pal.color(QPalette::HighlightedText)
                     : thisMonth ? pal.color(QPalette::WindowText)
                                 : dimmed);
            p.drawText(box, Qt::AlignCenter, QString::number(date.day()));
        }
    }

    void paintGrid(QPainter &p, const Layout &layout) const
    {
        const QColor line = colour(CalendarValues::GridLines);
        const int top = layout.top[0];
        const int bottom = layout.top[CalendarMonth::Rows];
        if (settings.verticalGrid) {
            for (int c = 1; c < CalendarMonth::Columns; ++c)
                p.fillRect(QRect(layout.left[c], top, 1, bottom - top), line);
        }
        if (settings.horizontalGrid) {
            for (int r = 1; r < CalendarMonth::Rows; ++r)
                p.fillRect(QRect(0, layout.top[r], q->width(), 1), line);
        }
    }
};

CalendarView::CalendarView(QWidget *parent)
    : QWidget(parent)
    , d(new Private{this, {}, clockToday, nullptr, nullptr, {}, nullptr})
{
    CalendarViewAccessible::install();
    ListAccessible::install(); // the month list, named as every list is
    d->todayCheck = new QTimer(this);
    d->todayCheck->setObjectName(QStringLiteral("todayCheck"));
    d->todayCheck->setSingleShot(true);
    // A coarse timer of a minute may come a second late, or early, at midnight.
    d->todayCheck->setTimerType(Qt::PreciseTimer);
    connect(d->todayCheck, &QTimer::timeout, this, [this] { d->lookAtToday(); });
    d->markedToday = d->todaySource();
    d->todayCheck->start(msecsToNextDayCheck(clockTimeOfDay()));
    d->settings.value = d->today();
    setFont(viewFont());
    // The title and the weekday names are painted in fixed colours, blue and black as
    // designed or as the user picks them; on a dark desktop the whole face, the selectors
    // with it, takes the light palette they were chosen against (see designedface.h).
    DesignedFace::keep(this);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);

    d->monthList = new QComboBox(this);
    d->monthList->setObjectName(QStringLiteral("monthList"));
    d->monthList->setAccessibleName(tr("Month"));
    d->yearSelector = new QSpinBox(this);
    d->yearSelector->setObjectName(QStringLiteral("yearSelector"));
    d->yearSelector->setAccessibleName(tr("Year"));
    d->yearSelector->setRange(CalendarValues::FirstYear, CalendarValues::LastYear);
    // Typing a year changes the month shown once, at Enter, not at each digit.
    d->yearSelector->setKeyboardTracking(false);
    d->yearSelector->setValue(d->settings.value.year());
    d->fillMonthNames();
    setTabOrder(this, d->monthList);
    setTabOrder(d->monthList, d->yearSelector);

    connect(d->monthList, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            d->select(CalendarMonth::withMonth(d->settings.value, d->settings.value.year(),
                                               index + 1));
    });
    connect(d->yearSelector, &QSpinBox::valueChanged, this, [this](int year) {
        d->select(CalendarMonth::withMonth(d->settings.value, year, d->settings.value.month()));
    });

    resize(Twips::toPixels(DesignedWidthTwips), Twips::toPixels(DesignedHeightTwips));
    d->placeSelectors();
}

CalendarView::~CalendarView()
{
    delete d;
}

bool CalendarView::set(Property id, const QVariant &value)
{
    const auto converted = CalendarValues::canonical(id, value);
    if (!converted)
        return false;
    if (id == Property::Value) {
        d->select(converted->toDate());
        return true;
    }
    CalendarValues::store(d->settings, id, *converted);
    if (id == Property::DateSelectors)
        d->placeSelectors();
    if (id == Property::FirstWeekday || id == Property::DayNameLength
        || id == Property::MonthNameLength)
        CalendarViewAccessible::namesChanged(this);
    update();
    return true;
}

QVariant CalendarView::get(Property id) const
{
    return CalendarValues::read(d->settings, id);
}

float CalendarView::widthTwips() const
{
    return Twips::fromPixels(width());
}

float CalendarView::heightTwips() const
{
    return Twips::fromPixels(height());
}

void CalendarView::setWidthTwips(float twips)
{
    resize(Twips::toPixels(twips), height());
}

void CalendarView::setHeightTwips(float twips)
{
    resize(width(), Twips::toPixels(twips));
}

void CalendarView::setTodaySource(TodayFn today)
{
    d->todaySource = today ? std::move(today) : TodayFn(clockToday);
    d->lookAtToday();
}

QDate CalendarView::today() const
{
    return d->today();
}

QRect CalendarView::cellRect(int index) const
{
    return d->computeLayout().cell(index % CalendarMonth::Columns, index / CalendarMonth::Columns);
}

QRect CalendarView::headerRect(int column) const
{
    return d->computeLayout().headerCell(column);
}

void CalendarView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const Layout layout = d->computeLayout();
    p.fillRect(rect(), d->colour(CalendarValues::Background));
    d->paintTitle(p, layout);
    d->paintHeader(p, layout);
    d->paintCells(p, layout);
    d->paintGrid(p, layout);
}

void CalendarView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    d->placeSelectors();
}

void CalendarView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::LocaleChange:
        d->fillMonthNames();
        update();
        CalendarViewAccessible::namesChanged(this);
        break;
    case QEvent::FontChange:
    case QEvent::StyleChange: d->placeSelectors(); break;
    case QEvent::PaletteChange: update(); break;
    // Back at the window after a suspend, the user sees the day at once, not within a minute.
    case QEvent::ActivationChange:
        if (isActiveWindow())
            d->lookAtToday();
        break;
    default: break;
    }
}

void CalendarView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    CalendarViewAccessible::focusEntered(this);
}

void CalendarView::keyPressEvent(QKeyEvent *event)
{
    const QDate to = CalendarMonth::navigated(d->settings.value, event->key(),
                                              event->modifiers());
    if (!to.isValid()) {
        QWidget::keyPressEvent(event);
        return;
    }
    d->select(to); // a move past the supported years stays put
    event->accept();
}

void CalendarView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int index = d->computeLayout().cellAt(event->position().toPoint());
    if (index >= 0)
        d->select(CalendarMonth::cellDate(d->settings.value, d->settings.firstWeekday, index));
    event->accept();
}

void CalendarView::wheelEvent(QWheelEvent *event)
{
    // Rolling away from the user goes back a month, as scrolling up goes back in a list.
    const int steps = event->angleDelta().y();
    if (steps == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    d->select(d->settings.value.addMonths(steps > 0 ? -1 : 1));
    event->accept();
}
