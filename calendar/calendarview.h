#pragma once

// Calendar1: the month view. The rest of the program drives it only through numbered
// properties, each with a fixed type (a date, a 16-bit or 32-bit integer, a colour, a
// Boolean with true passed as -1), plus its size in twips.

#include "today.h"
#include "viewproperty.h"

#include <QDate>
#include <QVariant>
#include <QWidget>

class CalendarView : public QWidget
{
    Q_OBJECT

public:
    using Property = ViewProperty;

    // The size a new view has, in twips: Calendar1's on the main window's design.
    static constexpr float DesignedWidthTwips = 5655;
    static constexpr float DesignedHeightTwips = 3000;

    explicit CalendarView(QWidget *parent = nullptr);
    ~CalendarView() override;

    // Sets a property; the value is converted to the property's type and takes effect at
    // once. A value that does not convert, or lies outside the property's values, is
    // refused: the call returns false and nothing changes.
    bool set(Property id, const QVariant &value);

    // The last value set, or the initial value, as the property's type (QDate, qint16,
    // qint32, or bool for the Boolean properties; the colours as quint32). Value follows
    // the user's choice of day as well.
    QVariant get(Property id) const;

    // The view's outer size in twips; setting it resizes the view, which fills that size.
    float widthTwips() const;
    float heightTwips() const;
    void setWidthTwips(float twips);
    void setHeightTwips(float twips);

    // Where the view learns today's date, which it marks; the clock unless set. The view
    // reads it now, when its window is activated, and on a timer just past each midnight and
    // at least once a minute.
    void setTodaySource(TodayFn today);

    // The day marked as today: the source's date at the view's last look, which the picture
    // and the accessible cells both show. The selected day (Value) never follows it.
    QDate today() const;

    // Where a day cell (row by row from the top left) and a weekday's header lie, in the
    // view's coordinates; what assistive technology reports as their places.
    QRect cellRect(int index) const;
    QRect headerRect(int column) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    struct Private;
    Private *d;
};
