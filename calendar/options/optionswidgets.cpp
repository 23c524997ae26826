/*
 * Small controls that change how their Qt base classes take clicks, keys and focus, and how some
 * of them paint. The push button and the colour swatch offer each key press to one shared helper,
 * which handles Enter or hands the key back for the base class. Option buttons find each other
 * through their common parent to agree on a Tab stop, so no list is kept. Check boxes and option
 * buttons share one style object.
 */
#include "optionswidgets.h"

#include "accessiblecontrols.h"
#include "listaccessible.h"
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
    // The keypad's Enter carries KeypadModifier, so that flag is dropped first; Shift+Enter or
    // Ctrl+Enter still fails the test.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    return mods == Qt::NoModifier
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
}

// Enter presses a focused button once per press, as Space does.
bool clickOnEnter(QAbstractButton *button, const QKeyEvent *event)
{
    if (!isEnter(event))
        return false;
    // A repeat is swallowed, not passed on: Enter held for ten events clicks once, and the other
    // nine never reach the base class.
    if (!event->isAutoRepeat())
        button->click();
    return true;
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
    if (!clickOnEnter(this, event))
        QPushButton::keyPressEvent(event);
}

FrameBox::FrameBox(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent)
{
}

QRect FrameBox::captionRect() const
{
    const QString shown = QString(title()).remove(QLatin1Char('&'));
    // Two pixels are left on each side of the text, which paintEvent takes off again: a caption 50
    // wide spans x 8 to 62, its text 10 to 60.
    return {8, 0, fontMetrics().horizontalAdvance(shown) + 4, fontMetrics().height()};
}

void FrameBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect caption = captionRect();
    const int lineTop = caption.height() / 2;
    // An empty title needs its own case: captionRect() is still 4 pixels wide for it and would cut
    // a gap in the line.
    painter.setClipRegion(QRegion(rect()).subtracted(title().isEmpty() ? QRect() : caption));
    qDrawShadeRect(&painter, QRect(0, lineTop, width(), height() - lineTop), palette(), true);
    // The text lies in the region cut out above, so it shows only with clipping off.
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

void ColourSwatch::keyPressEvent(QKeyEvent *event)
{
    if (!clickOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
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
        // With a one-pixel pen drawRect reaches one pixel past the rectangle's width, hence 4
        // against 3: a 17-pixel face gets its ring on pixels 3 to 13, three clear on each side.
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

CheckBox::CheckBox(const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent)
{
    setStyle(DesignedStyle::instance());
}

bool CheckBox::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

OptionButton::OptionButton(const QString &caption, QWidget *parent)
    : QRadioButton(caption, parent)
{
    setStyle(DesignedStyle::instance());
    // Every way a user clicks (mouse, Space, access key) presses the button first.
    connect(this, &QAbstractButton::pressed, this, [this] { m_selectedWhenPressed = isChecked(); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // By now isChecked() is true after a fresh selection too, so only the state noted at the
        // press tells the two apart.
        if (m_selectedWhenPressed)
            emit reselected();
    });
    connect(this, &QAbstractButton::toggled, this, [this](bool selected) {
        if (selected)
            updateTabStop();
    });
}

void OptionButton::updateTabStop()
{
    const QList<OptionButton *> frame =
        parentWidget()->findChildren<OptionButton *>(Qt::FindDirectChildrenOnly);
    const auto selected = std::find_if(frame.begin(), frame.end(),
                                       [](const OptionButton *b) { return b->isChecked(); });
    // The list can't be empty: this button is itself a direct child of the parent, which must
    // exist.
    const OptionButton *stop = selected != frame.end() ? *selected : frame.first();
    for (OptionButton *button : frame) {
        const Qt::FocusPolicy policy = button->focusPolicy();
        // Only the Tab bit changes, so a button that is no Tab stop keeps its focus by click.
        button->setFocusPolicy(button == stop ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                              : Qt::FocusPolicy(policy & ~Qt::TabFocus));
    }
}

bool OptionButton::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

DropDownList::DropDownList(QWidget *parent)
    : QComboBox(parent)
{
    ListAccessible::install();
}

TextBox::TextBox(QWidget *parent)
    : QTextEdit(parent)
{
    AccessibleControls::install();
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
    // The label still gets the release when the mouse was dragged off it, so the position decides;
    // this must be worked out before the flag is cleared.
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
    // setStyle() takes no ownership, so many controls can share this object. The application
    // deletes it as its child; the QPointer then turns null instead of dangling, and the next call
    // makes a new one.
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
        return ReadableStyle::pixelMetric(metric, option, widget);
    }
}
