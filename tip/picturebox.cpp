/*
 * Paints in layers, frame first, then picture, then focus ring, and turns unmodified navigation
 * keys into actions on the vertical scroll bar of an area it does not own.
 */
#include "picturebox.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QPen>

PictureBox::PictureBox(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(1);
    setFocusPolicy(Qt::StrongFocus);
}

void PictureBox::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void PictureBox::setScrollTarget(QAbstractScrollArea *area)
{
    m_scrollTarget = area;
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(contentsRect().topLeft(), m_picture);
    if (hasFocus()) {
        // The children cover most of the box, so the focus shows as a ring at its edge.
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        // drawRect with a one-pixel pen covers one pixel more than the width: contents 100 wide
        // give a rectangle of 97, drawn over pixels 1 to 98, one clear of each edge.
        painter.drawRect(contentsRect().adjusted(1, 1, -2, -2));
    }
}

void PictureBox::keyPressEvent(QKeyEvent *event)
{
    // The QPointer turns null once the area is destroyed, so the keys then go to the base class.
    QScrollBar *bar = m_scrollTarget ? m_scrollTarget->verticalScrollBar() : nullptr;
    // Keypad arrows carry KeypadModifier and still scroll; Shift+Page Down does not.
    if (!bar || event->modifiers() & ~Qt::KeypadModifier) {
        QFrame::keyPressEvent(event);
        return;
    }
    QAbstractSlider::SliderAction action;
    switch (event->key()) {
    case Qt::Key_Up: action = QAbstractSlider::SliderSingleStepSub; break;
    case Qt::Key_Down: action = QAbstractSlider::SliderSingleStepAdd; break;
    case Qt::Key_PageUp: action = QAbstractSlider::SliderPageStepSub; break;
    case Qt::Key_PageDown: action = QAbstractSlider::SliderPageStepAdd; break;
    case Qt::Key_Home: action = QAbstractSlider::SliderToMinimum; break;
    case Qt::Key_End: action = QAbstractSlider::SliderToMaximum; break;
    default:
        QFrame::keyPressEvent(event);
        return;
    }
    bar->triggerAction(action);
    event->accept();
}
