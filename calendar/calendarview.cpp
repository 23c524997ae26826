#include "calendarview.h"

#include "twips.h"

#include <QDate>
#include <QHash>

// Placeholder until the month view lands: it keeps the values and draws nothing.
struct CalendarView::Private
{
    QHash<int, QVariant> values;
};

CalendarView::CalendarView(QWidget *parent)
    : QWidget(parent)
    , d(new Private)
{
}

CalendarView::~CalendarView()
{
    delete d;
}

bool CalendarView::set(Property id, const QVariant &value)
{
    d->values.insert(int(id), value);
    return true;
}

QVariant CalendarView::get(Property id) const
{
    return d->values.value(int(id));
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
