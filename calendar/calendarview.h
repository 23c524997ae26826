#pragma once

// Calendar1: the month view. The rest of the program drives it only through numbered
// properties, each with a fixed type (a date, a 16-bit or 32-bit integer, a colour, a
// Boolean with true passed as -1), plus its size in twips.

#include <QDate>
#include <QVariant>
#include <QWidget>

class CalendarView : public QWidget
{
    Q_OBJECT

public:
    enum class Property : int {
        MonthColor = 2,       // 32-bit colour: the title's text (month and year)
        DayColor = 4,         // 32-bit colour: the weekday names in the header
        DateSelectors = 5,    // Boolean: month list and year selector shown
        HorizontalGrid = 7,   // Boolean
        VerticalGrid = 9,     // Boolean
        Value = 12,           // date: the month shown and the day selected
        DayNameLength = 18,   // 16-bit: 0 short, 1 medium, 2 full weekday names
        FirstWeekday = 19,    // 16-bit: 1 Sunday, 2 Monday ... 7 Saturday
        CellEffect = 20,      // 32-bit: 0 flat, 1 raised, 2 pressed day cells
        MonthNameLength = 21, // 16-bit: 0 short, 2 full month name in the title
    };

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

    // Fixes the date marked as today (for tests); an invalid date goes back to the clock.
    void setToday(QDate date);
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
