#include "tiptextlabel.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

// Characters laid out at a time: a few lines of the label, a few milliseconds at worst.
constexpr qsizetype PieceLength = 400;
// A scroll area asks for a width with and without its bar in turn.
constexpr std::size_t WidthsKept = 2;
// Laid out per turn of the event loop while idle, so that keys and clicks still come through.
constexpr qint64 SliceMs = 4;

// Latin, Greek and Cyrillic come from the label's own fonts and lay out fast; other glyphs may
// need a search through the fallback fonts, character by character.
bool needsNoFallback(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() < 0x0530 || c == QChar::LineSeparator; });
}

} // namespace

TipTextLabel::TipTextLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText); // a tip is text, never markup that could fetch images
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_background.setInterval(0);
    connect(&m_background, &QTimer::timeout, this, &TipTextLabel::layOutInBackground);
}

TipTextLabel::~TipTextLabel() = default;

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
    m_laidOut = shown;
    m_laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    m_cheap = needsNoFallback(m_laidOut);
    reset();
}

void TipTextLabel::reset()
{
    m_layouts.clear();
    m_background.stop();
    updateGeometry();
    update();
}

TipTextLabel::Layout &TipTextLabel::layoutFor(int width) const
{
    width = std::max(width, 1);
    const auto found = std::find_if(m_layouts.begin(), m_layouts.end(),
                                    [width](const Layout &l) { return l.width == width; });
    if (found != m_layouts.end()) {
        std::rotate(m_layouts.begin(), found, found + 1);
    } else {
        if (m_layouts.size() >= WidthsKept)
            m_layouts.pop_back();
        Layout layout;
        layout.width = width;
        m_layouts.insert(m_layouts.begin(), std::move(layout));
        // Text without fallback glyphs is laid out whole: its height is exact from the start.
        extend(m_layouts.front(), m_cheap ? qInf() : 0);
    }
    return m_layouts.front();
}

void TipTextLabel::layOutPiece(Layout &layout) const
{
    const qsizetype rest = m_laidOut.size() - layout.laidTo;
    qsizetype length = std::min(rest, PieceLength);
    const bool last = length == rest;
    if (!last && m_laidOut.at(layout.laidTo + length - 1).isHighSurrogate())
        --length;

    Piece piece;
    piece.layout = std::make_unique<QTextLayout>(m_laidOut.mid(layout.laidTo, length), font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    piece.layout->setTextOption(option);
    qreal y = 0;
    piece.layout->beginLayout();
    for (QTextLine line = piece.layout->createLine(); line.isValid(); line = piece.layout->createLine()) {
        line.setLineWidth(layout.width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    piece.layout->endLayout();

    // The last line may go on past the piece: the next piece starts with it, unless it is the
    // only line (a run of characters with no width), which then ends there.
    qsizetype used = length;
    piece.lines = piece.layout->lineCount();
    if (!last && piece.lines > 1) {
        const QTextLine end = piece.layout->lineAt(--piece.lines);
        used = end.textStart();
        y = end.position().y();
    }
    piece.top = layout.height;
    piece.height = y;
    layout.height += y;
    layout.laidTo += used;
    layout.pieces.push_back(std::move(piece));
}

void TipTextLabel::extend(Layout &layout, qreal bottom) const
{
    do {
        if (layout.laidTo >= m_laidOut.size())
            return;
        layOutPiece(layout);
    } while (layout.height < bottom);
}

bool TipTextLabel::isLaidOut() const
{
    return layoutFor(width()).laidTo >= m_laidOut.size();
}

int TipTextLabel::estimatedHeight(const Layout &layout) const
{
    qreal height = layout.height;
    // What is not laid out yet, at the height per character of what is.
    if (layout.laidTo > 0 && layout.laidTo < m_laidOut.size())
        height += layout.height / static_cast<qreal>(layout.laidTo)
            * static_cast<qreal>(m_laidOut.size() - layout.laidTo);
    return static_cast<int>(std::ceil(height));
}

int TipTextLabel::heightForWidth(int width) const
{
    return estimatedHeight(layoutFor(width));
}

QSize TipTextLabel::sizeHint() const
{
    const int width = !m_layouts.empty() ? m_layouts.front().width : QLabel::width();
    return {width, heightForWidth(width)};
}

QSize TipTextLabel::minimumSizeHint() const
{
    return {0, 0}; // any width will do: words break where they must
}

void TipTextLabel::paintEvent(QPaintEvent *event)
{
    Layout &layout = layoutFor(width());
    const QRectF exposed(event->rect());
    extend(layout, exposed.bottom());
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    for (const Piece &piece : layout.pieces) {
        if (piece.top > exposed.bottom() || piece.top + piece.height < exposed.top())
            continue;
        for (int i = 0; i < piece.lines; ++i) {
            const QTextLine line = piece.layout->lineAt(i);
            const qreal top = piece.top + line.position().y();
            if (top <= exposed.bottom() && top + line.height() >= exposed.top())
                line.draw(&painter, QPointF(0, piece.top));
        }
    }
    if (layout.laidTo < m_laidOut.size())
        m_background.start();
}

void TipTextLabel::layOutInBackground()
{
    Layout &layout = layoutFor(width());
    QElapsedTimer clock;
    clock.start();
    while (layout.laidTo < m_laidOut.size() && clock.elapsed() < SliceMs)
        layOutPiece(layout);
    if (layout.laidTo >= m_laidOut.size())
        m_background.stop();
    // The scroll range follows the height as it becomes known. Against the label's own
    // height, not the estimate before this slice: paints lay out pieces too, and one that laid
    // out the last of them left this slice nothing to change.
    if (estimatedHeight(layout) != height())
        updateGeometry();
}

void TipTextLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        reset();
}
