#include "tiptextlabel.h"

#include <QEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QTextOption>

#include <cmath>

TipTextLabel::TipTextLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText); // a tip is text, never markup that could fetch images
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout.setTextOption(option);
}

QString TipTextLabel::displayForm(const QString &caption)
{
    QString shown = caption;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

void TipTextLabel::setCaption(const QString &caption)
{
    m_caption = caption;
    const QString shown = displayForm(caption);
    setText(shown); // for text() and the accessibility layer; the painting is ours
    QString laidOut = shown;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    m_layout.setText(laidOut);
    m_layoutWidth = -1;
    m_heights.clear();
    updateGeometry();
    update();
}

void TipTextLabel::layOut(int width) const
{
    if (width == m_layoutWidth)
        return;
    m_layout.setFont(font());
    const qreal lineWidth = std::max(width, 1);
    qreal y = 0;
    m_layout.beginLayout();
    for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    m_layout.endLayout();
    m_layoutWidth = width;
    m_heights.insert(width, static_cast<int>(std::ceil(y)));
}

int TipTextLabel::heightForWidth(int width) const
{
    if (!m_heights.contains(width))
        layOut(width);
    return m_heights.value(width);
}

QSize TipTextLabel::sizeHint() const
{
    const int width = m_layoutWidth > 0 ? m_layoutWidth : QLabel::width();
    return {width, heightForWidth(width)};
}

QSize TipTextLabel::minimumSizeHint() const
{
    return {0, 0}; // any width will do: words break where they must
}

void TipTextLabel::paintEvent(QPaintEvent *event)
{
    layOut(width());
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    m_layout.draw(&painter, QPointF(0, 0), {}, QRectF(event->rect()));
}

void TipTextLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_layoutWidth = -1;
        m_heights.clear();
    }
}
