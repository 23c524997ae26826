#pragma once

// The options dialog's small controls that Qt has no exact match for.

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>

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

// A square button without caption whose face is painted in its colour (0x00BBGGRR).
class ColourSwatch : public QAbstractButton
{
    Q_OBJECT

public:
    ColourSwatch(quint32 colour, QWidget *parent);

    quint32 colour() const { return m_colour; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    quint32 m_colour;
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
class DesignedStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // One instance for the application, which owns it.
    static QStyle *instance();

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
};
