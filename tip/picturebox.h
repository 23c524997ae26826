#pragma once

// A picture box: a bordered white panel that shows a picture at its top-left corner, at
// natural size, under its child controls. It takes the focus in the tab order; while it has
// it, the arrow and page keys scroll the area it is given, so a long tip reads from the keyboard.

#include <QFrame>
#include <QPixmap>
#include <QPointer>

class QAbstractScrollArea;

class PictureBox : public QFrame
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);
    const QPixmap &picture() const { return m_picture; }

    // The area that Up, Down, Page Up, Page Down, Home and End scroll while this has the focus.
    void setScrollTarget(QAbstractScrollArea *area);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPixmap m_picture;
    QPointer<QAbstractScrollArea> m_scrollTarget;
};
