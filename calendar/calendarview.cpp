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
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QtMath>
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

using CalendarMonth::Columns;
using CalendarMonth::Rows;

// Shares the pixels [begin, end) out among `count` cells with a line of `line` pixels between
// each two; the cells' widths differ by a pixel at most.
void spread(int begin, int end, int count, int line, int *cellBegin, int *cellEnd)
{
    const int room = qMax(0, end - begin - (count - 1) * line);
    for (int i = 0; i < count; ++i) {
        cellBegin[i] = begin + i * line + i * room / count;
        cellEnd[i] = begin + i * line + (i + 1) * room / count;
    }
}

// Where the parts of the view lie for one size, in device pixels: the grid lines, the rule and
// the cells' edges fall on whole pixels, each line one width at any scale, and the cells share
// out what is left evenly.
struct Layout
{
    qreal scale = 1; // device pixels to a pixel of the widget
    QSize size;      // the widget's, in its own pixels
    int line = 1;    // a grid line, the rule, each step of a cell's 3-D edge
    int width = 0;
    int height = 0;
    int titleBottom = 0;
    int cellsTop = 0; // the header's rule lies just above
    int columnBegin[Columns] = {};
    int columnEnd[Columns] = {};
    int rowBegin[Rows] = {};
    int rowEnd[Rows] = {};

    // A day cell within its grid lines.
    QRect cell(int column, int row) const
    {
        return QRect(QPoint(columnBegin[column], rowBegin[row]),
                     QPoint(columnEnd[column] - 1, rowEnd[row] - 1));
    }
    // A day cell with the grid lines on its left and top, which a click on them selects.
    QRect cellSlot(int column, int row) const
    {
        const int left = column == 0 ? 0 : columnEnd[column - 1];
        const int top = row == 0 ? cellsTop : rowEnd[row - 1];
        return QRect(QPoint(left, top), QPoint(columnEnd[column] - 1, rowEnd[row] - 1));
    }
    // A weekday's part of the header, its rule included.
    QRect headerSlot(int column) const
    {
        const int left = column == 0 ? 0 : columnEnd[column - 1];
        return QRect(QPoint(left, titleBottom), QPoint(columnEnd[column] - 1, cellsTop - 1));
    }
    // Where a weekday's name is centred: above the rule, within the column's grid lines.
    QRect nameBox(int column) const
    {
        return QRect(QPoint(columnBegin[column], titleBottom),
                     QPoint(columnEnd[column] - 1, cellsTop - line - 1));
    }
    // The narrowest column, which every name must fit.
    int narrowestColumn() const
    {
        int narrowest = columnEnd[0] - columnBegin[0];
        for (int c = 1; c < Columns; ++c)
            narrowest = qMin(narrowest, columnEnd[c] - columnBegin[c]);
        return narrowest;
    }

    // Device pixels as the widget's own, where its texts are laid out.
    QRectF toWidget(const QRect &device) const
    {
        return QRectF(device.x() / scale, device.y() / scale, device.width() / scale,
                      device.height() / scale);
    }
    // The same, in whole pixels of the widget, each edge rounded, so that neighbours meet.
    QRect toWidgetPixels(const QRect &device) const
    {
        const auto at = [this](int d) { return qRound(d / scale); };
        return QRect(QPoint(at(device.left()), at(device.top())),
                     QPoint(at(device.right() + 1) - 1, at(device.bottom() + 1) - 1));
    }

    // The cell under `pos`, in the widget's pixels, row by row from the top left, or -1.
    int cellAt(QPointF pos) const
    {
        if (!QRectF(QPointF(0, 0), QSizeF(size)).contains(pos))
            return -1;
        const QPointF at = pos * scale;
        if (at.y() < cellsTop)
            return -1;
        // The last column and row take the widget's last fraction of a device pixel.
        int column = Columns - 1;
        while (column > 0 && at.x() < columnEnd[column - 1])
            --column;
        int row = Rows - 1;
        while (row > 0 && at.y() < rowEnd[row - 1])
            --row;
        return row * Columns + column;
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

    // Worked out afresh for each paint and click: cheap, and never stale. `scale` is the
    // device pixels to one of the widget's, `origin` where the widget's top left lies on the
    // device, between two of its pixels as often as not: the screen's ratio and the place in
    // the window, or a picture's.
    Layout computeLayout(qreal scale, QPointF origin) const
    {
        Layout l;
        l.scale = scale;
        l.size = q->size();
        // One pixel of the design, at least one device pixel, the same for every line.
        l.line = qMax(1, qRound(scale));
        // The device pixels the widget's background fills, as the painter rounds its edges.
        l.width = qRound(origin.x() + q->width() * scale) - qRound(origin.x());
        l.height = qRound(origin.y() + q->height() * scale) - qRound(origin.y());
        const int titleH = titleHeight();
        const int headerH = q->fontMetrics().height() + 6;
        l.titleBottom = qRound(titleH * scale);
        l.cellsTop = qMin(l.height, qRound((titleH + headerH) * scale));
        spread(0, l.width, Columns, settings.verticalGrid ? l.line : 0, l.columnBegin,
               l.columnEnd);
        spread(l.cellsTop, l.height, Rows, settings.horizontalGrid ? l.line : 0, l.rowBegin,
               l.rowEnd);
        return l;
    }
    Layout computeLayout() const
    {
        const qreal scale = q->devicePixelRatioF();
        return computeLayout(scale, QPointF(q->mapTo(q->window(), QPoint(0, 0))) * scale);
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
        QRectF text(Margin + 2, 0, q->width() - 2 * (Margin + 2),
                    layout.titleBottom / layout.scale);
        Qt::Alignment align = Qt::AlignCenter;
        if (settings.dateSelectors) {
            text.setRight(monthList->geometry().left() - SelectorGap);
            align = Qt::AlignLeft | Qt::AlignVCenter;
        }
        const QFontMetricsF metrics(q->font(), q);
        const QLocale locale = q->locale();
        QString title = CalendarMonth::title(settings.value, settings.monthNameLength, locale);
        // A full month name that does not fit gives way to the short one before it is cut.
        if (settings.monthNameLength != 0
            && CalendarMonth::extent(title, metrics).width() > text.width())
            title = CalendarMonth::title(settings.value, 0, locale);
        p.setPen(colour(settings.monthColor)); // MonthColor: the title's month and year
        p.drawText(text, int(align), metrics.elidedText(title, Qt::ElideRight, text.width()));
    }

    void paintHeader(QPainter &p, const Layout &layout) const
    {
        const QFontMetricsF metrics(q->font(), q);
        // A device pixel less for starting each name on a whole one.
        const qreal room = (layout.narrowestColumn() - 1) / layout.scale
                           - CalendarMonth::nameGap(metrics);
        const CalendarMonth::HeaderNames shown = CalendarMonth::headerNames(
            settings.firstWeekday, settings.dayNameLength, q->locale(), metrics, room);
        p.setPen(colour(settings.dayColor)); // DayColor: the weekday names
        for (int c = 0; c < Columns; ++c) {
            const QString &name = shown.names[c];
            // Centred by what the name covers, ink or advance, so that its gaps to both
            // neighbours are the same; started on a whole device pixel, where its strokes
            // are as crisp as the font's hinting makes them.
            const QRectF box = layout.toWidget(layout.nameBox(c));
            const QRectF &reach = shown.reach[c];
            const QPointF start = onDevicePixel(
                p, QPointF(box.center().x() - reach.center().x(), box.top()));
            p.drawText(QRectF(start.x(), box.top(), reach.right(), box.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, name);
        }
    }

    // The point nearest `at` that lies on a whole pixel of the painter's device.
    static QPointF onDevicePixel(const QPainter &p, QPointF at)
    {
        const QTransform toDevice = p.deviceTransform();
        const QPointF device = toDevice.map(at);
        return toDevice.inverted().map(QPointF(qRound(device.x()), qRound(device.y())));
    }

    // What is drawn on whole device pixels, with the painter set to them: the cells' faces,
    // the grid lines and the header's rule.
    void paintDevicePixels(QPainter &p, const Layout &layout) const
    {
        const QColor line = colour(CalendarValues::GridLines);
        // The header's rule keeps the names apart from the days with the grid turned off.
        p.fillRect(QRect(0, layout.cellsTop - layout.line, layout.width, layout.line), line);
        for (int i = 0; i < CalendarMonth::Cells; ++i)
            paintCellFace(p, layout, i);
        if (settings.verticalGrid) {
            for (int c = 1; c < Columns; ++c)
                p.fillRect(QRect(layout.columnBegin[c] - layout.line, layout.cellsTop,
                                 layout.line, layout.height - layout.cellsTop),
                           line);
        }
        if (settings.horizontalGrid) {
            for (int r = 1; r < Rows; ++r)
                p.fillRect(QRect(0, layout.rowBegin[r] - layout.line, layout.width, layout.line),
                           line);
        }
    }

    // A frame `width` device pixels wide just inside `r`, lit edges and shaded ones apart.
    static void frame(QPainter &p, const QRect &r, int width, const QColor &topLeft,
                      const QColor &bottomRight)
    {
        p.fillRect(QRect(r.left(), r.top(), r.width(), width), topLeft);
        p.fillRect(QRect(r.left(), r.top(), width, r.height()), topLeft);
        p.fillRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width), bottomRight);
        p.fillRect(QRect(r.right() - width + 1, r.top(), width, r.height()), bottomRight);
    }

    // The focus's dotted frame just inside `r`: dots `width` square, a dot's width apart.
    static void dottedFrame(QPainter &p, const QRect &r, int width, const QColor &c)
    {
        for (int x = r.left(); x + width <= r.right() + 1; x += 2 * width) {
            p.fillRect(QRect(x, r.top(), width, width), c);
            p.fillRect(QRect(x, r.bottom() - width + 1, width, width), c);
        }
        for (int y = r.top() + 2 * width; y + 2 * width <= r.bottom() + 1; y += 2 * width) {
            p.fillRect(QRect(r.left(), y, width, width), c);
            p.fillRect(QRect(r.right() - width + 1, y, width, width), c);
        }
    }

    // Two steps of 3-D edge: raised is lit from the top left, pressed the reverse. Not
    // qDrawWinPanel: its inner lit edge is the midlight, and the cells keep their look.
    void paintBevel(QPainter &p, const QRect &r, int step) const
    {
        const QPalette &pal = q->palette();
        const bool raised = settings.cellEffect == CellEffect::Raised;
        frame(p, r, step, pal.color(raised ? QPalette::Light : QPalette::Dark),
              pal.color(raised ? QPalette::Shadow : QPalette::Light));
        frame(p, r.adjusted(step, step, -step, -step), step,
              pal.color(raised ? QPalette::Light : QPalette::Shadow),
              pal.color(raised ? QPalette::Dark : QPalette::Light));
    }

    void paintCellFace(QPainter &p, const Layout &layout, int i) const
    {
        const QPalette &pal = q->palette();
        const int step = layout.line;
        const QRect box = layout.cell(i % Columns, i / Columns);
        if (box.width() < 3 * step || box.height() < 3 * step)
            return;
        if (settings.cellEffect != CellEffect::Flat)
            paintBevel(p, box, step);
        const int edge = (settings.cellEffect == CellEffect::Flat ? 1 : 2) * step;
        const QRect inner = box.adjusted(edge, edge, -edge, -edge);
        const QDate date = CalendarMonth::cellDate(settings.value, settings.firstWeekday, i);
        const bool selected = date == settings.value;
        if (selected) {
            // The selection is filled in the palette's colour, as far as its number reads.
            p.fillRect(inner, DesignedFace::readable(pal.color(QPalette::Highlight),
                                                     pal.color(QPalette::HighlightedText),
                                                     DigitRatio));
        }
        const bool today = date == this->today();
        if (today) {
            // Today gets a frame, the selection a fill, so both show on one day.
            const QColor c = pal.color(selected ? QPalette::HighlightedText : QPalette::Highlight);
            frame(p, inner.adjusted(step, step, -step, -step), step, c, c);
        }
        if (selected && q->hasFocus()) {
            const int in = (today ? 3 : 1) * step; // inside today's frame
            dottedFrame(p, inner.adjusted(in, in, -in, -in), step,
                        pal.color(QPalette::HighlightedText));
        }
    }

    void paintDayNumbers(QPainter &p, const Layout &layout) const
    {
        const QPalette &pal = q->palette();
        const QLocale locale = q->locale();
        // The other months' days are dimmed, as far as their numbers still read.
        const QColor dimmed = DesignedFace::readable(
            pal.color(QPalette::Disabled, QPalette::WindowText), colour(CalendarValues::Background),
            DigitRatio);
        for (int i = 0; i < CalendarMonth::Cells; ++i) {
            const QRect box = layout.cell(i % Columns, i / Columns);
            const QDate date = CalendarMonth::cellDate(settings.value, settings.firstWeekday, i);
            if (box.width() < 3 * layout.line || box.height() < 3 * layout.line
                || !CalendarValues::inRange(date))
                continue;
            const bool selected = date == settings.value;
            const bool thisMonth = date.month() == settings.value.month();
            p.setPen(selected    ? pal.color(QPalette::HighlightedText)
                     : thisMonth ? pal.color(QPalette::WindowText)
                                 : dimmed);
            p.drawText(layout.toWidget(box), Qt::AlignCenter,
                       CalendarMonth::number(date.day(), locale));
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
    const Layout layout = d->computeLayout();
    return layout.toWidgetPixels(layout.cellSlot(index % Columns, index / Columns));
}

QRect CalendarView::headerRect(int column) const
{
    const Layout layout = d->computeLayout();
    return layout.toWidgetPixels(layout.headerSlot(column));
}

void CalendarView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The painter's own scale and origin: the screen's at a paint, a picture's when the view
    // is rendered into one.
    const QTransform toDevice = p.deviceTransform();
    const qreal scale = toDevice.m11();
    const Layout layout = d->computeLayout(scale, toDevice.map(QPointF(0, 0)));
    p.fillRect(rect(), d->colour(CalendarValues::Background));
    p.save();
    // In device pixels from the widget's origin: the painter rounds the origin's fraction alike
    // for every edge, so whole numbers fill whole pixels.
    p.setWorldTransform(QTransform::fromScale(1 / scale, 1 / scale));
    d->paintDevicePixels(p, layout);
    p.restore();
    d->paintTitle(p, layout);
    d->paintHeader(p, layout);
    d->paintDayNumbers(p, layout);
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
    const int index = d->computeLayout().cellAt(event->position());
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
