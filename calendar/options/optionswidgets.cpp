#include "optionswidgets.h"

#include "units.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

namespace {

bool isEnter(const QKeyEvent *event)
{
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    return mods == Qt::NoModifier
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
}

} // namespace

CommandButton::CommandButton(const QString &caption, QWidget *parent)
    : QPushButton(caption, parent)
{
    // In a dialog a focused push button would become the default; this dialog has none.
    setAutoDefault(false);
    setDefault(false);
}

void CommandButton::keyPressEvent(QKeyEvent *event)
{
    if (isEnter(event) && !event->isAutoRepeat()) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

FrameBox::FrameBox(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent)
{
}

QRect FrameBox::captionRect() const
{
    const QString shown = QString(title()).remove(QLatin1Char('&'));
    return {8, 0, fontMetrics().horizontalAdvance(shown) + 4, fontMetrics().height()};
}

void FrameBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect caption = captionRect();
    const int lineTop = caption.height() / 2;
    painter.setClipRegion(QRegion(rect()).subtracted(title().isEmpty() ? QRect() : caption));
    qDrawShadeRect(&painter, QRect(0, lineTop, width(), height() - lineTop), palette(), true);
    painter.setClipping(false);
    const bool underline = style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this);
    style()->drawItemText(&painter, caption.adjusted(2, 0, -2, 0),
                          Qt::AlignLeft | Qt::AlignVCenter
                              | (underline ? Qt::TextShowMnemonic : Qt::TextHideMnemonic),
                          palette(), isEnabled(), title(), QPalette::WindowText);
}

ColourSwatch::ColourSwatch(quint32 colour, QWidget *parent)
    : QAbstractButton(parent)
    , m_colour(colour)
{
    setFocusPolicy(Qt::StrongFocus);
}

QSize ColourSwatch::sizeHint() const
{
    return {17, 17};
}

void ColourSwatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor face = Colour::toQColor(m_colour, palette());
    const QBrush fill(face);
    qDrawWinButton(&painter, rect(), palette(), isDown(), &fill);
    if (hasFocus()) {
        // A dotted ring that shows on every face colour.
        QPen pen(face.lightness() < 128 ? Qt::white : Qt::black);
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

ContactLabel::ContactLabel(QWidget *parent)
    : QLabel(parent)
{
}

void ContactLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void ContactLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

void ContactLabel::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier)
        || isEnter(event)) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ContactLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect ring;
    ring.initFrom(this);
    ring.backgroundColor = palette().color(QPalette::Window);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &ring, &painter, this);
}

QStyle *DesignedStyle::instance()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new DesignedStyle;
        style->setParent(qApp);
    }
    return style;
}

int DesignedStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                               const QWidget *widget) const
{
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        return 13;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
        return 4;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}
