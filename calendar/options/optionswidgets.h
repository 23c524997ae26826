#pragma once

// The options dialog's small controls that Qt has no exact match for.

#include "designedface.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

// A command button that is never the default: Enter presses it only while it has the focus.
class CommandButton : public QPushButton
{
    Q_OBJECT

public:
    CommandButton(const QString &caption, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// A frame whose line runs through the middle of its caption, so that controls placed a
// line's height below its top stand inside it.
class FrameBox : public QGroupBox
{
    Q_OBJECT

public:
    FrameBox(const QString &caption, QWidget *parent);

    // Where the caption is drawn.
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A square button without caption whose face is painted in its colour (0x00BBGGRR); Space
// and Enter press it while it has the focus.
class ColourSwatch : public QAbstractButton
{
    Q_OBJECT

public:
    ColourSwatch(quint32 colour, QWidget *parent);

    quint32 colour() const { return m_colour; }
    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    quint32 m_colour;
};

// A check box that takes a click anywhere in its designed rectangle.
class CheckBox : public QCheckBox
{
    Q_OBJECT

public:
    CheckBox(const QString &caption, QWidget *parent);

protected:
    bool hitButton(const QPoint &pos) const override;
};

// An option button that takes a click anywhere in its designed rectangle. A user's click on
// it while it is already selected changes nothing, so it reports that as reselected(). Of
// the buttons of its frame only the selected one (the first while none is) is a Tab stop.
class OptionButton : public QRadioButton
{
    Q_OBJECT

public:
    OptionButton(const QString &caption, QWidget *parent);

    // Makes the selected button of this button's frame its one Tab stop.
    void updateTabStop();

signals:
    void reselected();

protected:
    bool hitButton(const QPoint &pos) const override;

private:
    bool m_selectedWhenPressed = false;
};

// A drop-down list that offers its entries only; assistive technology names it by the
// label whose buddy it is.
class DropDownList : public QComboBox
{
    Q_OBJECT

public:
    explicit DropDownList(QWidget *parent);
};

// A multi-line box of text that nothing reads back; assistive technology is told it is
// read-only.
class TextBox : public QTextEdit
{
    Q_OBJECT

public:
    explicit TextBox(QWidget *parent);
};

// A label that reports a click of the left button; when it takes the focus, Space and
// Enter click it as well.
class ContactLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ContactLabel(QWidget *parent);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_pressed = false;
};

// The designed check boxes and option buttons are as little as 13 pixels high: indicators of
// that size, and a narrower gap before the caption, keep them whole at the designed sizes.
// Their indicators are drawn to the application style's rule.
class DesignedStyle : public DesignedFace::ReadableStyle
{
    Q_OBJECT

public:
    // One instance for the application, which owns it.
    static QStyle *instance();

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
};
