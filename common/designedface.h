#pragma once

// Where a fixed colour of the design meets the colours that follow the desktop's palette.
//
// The rule: a part of a window that the design paints in a fixed colour (the tip area's
// white, the month view's blue title and black weekday names, the contact labels' blue and
// red) takes every other colour it shows from the standard light palette while the
// desktop's palette is dark, for those fixed colours were chosen against a light one; on a
// light desktop the part follows the desktop, as designed. The fixed colours themselves, and
// the colours a user picks from the swatches, are painted exactly as they are.
//
// Colours that the parts work out for themselves (a dimmed day, the selection's fill) are
// kept readable against what they meet with readable().
//
// The controls' own rule, on every palette: what shows a control for what it is (a check
// box's or an option button's indicator, the tab strip's outline, a list's arrow) stands out
// at ControlRatio from the window behind it. Where the style's shade of an edge does not,
// edge() moves it as far as it must, and ReadableStyle, at the end, draws it; the style's
// arrows, in the text's colour, do already.

#include <QAbstractItemView>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QObject>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QWidget>

#include <cmath>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

namespace DesignedFace {

// The least a text must read against its background (WCAG 2, level AA for body text).
inline constexpr double ReadableRatio = 4.5;

// The least an indicator, an outline or an arrow must stand out from what surrounds it
// (WCAG 2.1, non-text contrast).
inline constexpr double ControlRatio = 3.0;

// Relative luminance of an sRGB colour, 0 for black to 1 for white, as WCAG 2 defines it.
inline double luminance(const QColor &colour)
{
    const auto linear = [](float channel) {
        const double c = channel;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF())
        + 0.0722 * linear(rgb.blueF());
}

// The WCAG 2 contrast ratio of two colours, from 1 (the same) to 21 (black and white).
inline double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `colour` as it is when it reads against `against` at `ratio`; otherwise mixed towards
// black or white, away from `against`, only as far as it must be. It stays the same hue
// family, so a dimmed day still looks dimmed and the selection still looks selected.
inline QColor readable(const QColor &colour, const QColor &against,
                       double ratio = ReadableRatio)
{
    if (contrast(colour, against) >= ratio)
        return colour;
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    QColor target = luminance(colour) >= luminance(against) ? white : black;
    if (contrast(target, against) < ratio) // that side cannot get there: the other one
        target = contrast(white, against) > contrast(black, against) ? white : black;
    const QColor from = colour.toRgb();
    const auto mixed = [&from, &target](int step) {
        const auto towards = [step](int a, int b) { return a + (b - a) * step / 64; };
        return QColor(towards(from.red(), target.red()), towards(from.green(), target.green()),
                      towards(from.blue(), target.blue()));
    };
    for (int step = 1; step < 64; ++step) {
        const QColor c = mixed(step);
        if (contrast(c, against) >= ratio)
            return c;
    }
    return target;
}

// The edge of a control on `palette`'s window: the style's own shade, the window a little
// darker, where that stands out at ControlRatio; otherwise moved just far enough.
inline QColor edge(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window);
    return readable(window.darker(140), window, ControlRatio);
}

// The edge of the control that has the keyboard focus: the style's darker highlight, kept to
// the same rule, so that taking the focus never makes a control fade.
inline QColor focusEdge(const QPalette &palette)
{
    QColor shade = palette.color(QPalette::Highlight).darker(125);
    if (shade.value() > 160) // as the style bounds it, for a light highlight
        shade.setHsl(shade.hue(), shade.saturation(), 160);
    return readable(shade, palette.color(QPalette::Window), ControlRatio);
}

// `palette` with its selection's fill kept readable under the selection's text.
inline QPalette readableSelection(QPalette palette)
{
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Highlight,
                         readable(palette.color(group, QPalette::Highlight),
                                  palette.color(group, QPalette::HighlightedText)));
    return palette;
}

// A palette is dark when its window background is darker than the window's text.
inline bool isDark(const QPalette &palette)
{
    return luminance(palette.color(QPalette::Window))
        < luminance(palette.color(QPalette::WindowText));
}

// One role of a palette given as a table: its colour when active and inactive, and disabled.
struct PaletteRow
{
    QPalette::ColorRole role;
    QRgb normal; // active and inactive
    QRgb disabled;
};

// The palette of a table of rows; the roles it leaves out keep Qt's defaults.
inline QPalette paletteFrom(std::span<const PaletteRow> rows)
{
    QPalette palette;
    for (const PaletteRow &row : rows) {
        palette.setColor(QPalette::Active, row.role, QColor::fromRgba(row.normal));
        palette.setColor(QPalette::Inactive, row.role, QColor::fromRgba(row.normal));
        palette.setColor(QPalette::Disabled, row.role, QColor::fromRgba(row.disabled));
    }
    return palette;
}

// The standard light palette: the one Qt gives every program when no desktop theme gives one.
inline QPalette standardLight()
{
    // clang-format off
    static constexpr PaletteRow kRows[] = {
        {QPalette::WindowText,      0xff000000, 0xffbebebe},
        {QPalette::Button,          0xffefefef, 0xffefefef},
        {QPalette::Light,           0xffffffff, 0xffffffff},
        {QPalette::Midlight,        0xffcacaca, 0xffcacaca},
        {QPalette::Dark,            0xff9f9f9f, 0xffbebebe},
        {QPalette::Mid,             0xffb8b8b8, 0xffb8b8b8},
        {QPalette::Text,            0xff000000, 0xffbebebe},
        {QPalette::BrightText,      0xffffffff, 0xffffffff},
        {QPalette::ButtonText,      0xff000000, 0xffbebebe},
        {QPalette::Base,            0xffffffff, 0xffefefef},
        {QPalette::Window,          0xffefefef, 0xffefefef},
        {QPalette::Shadow,          0xff767676, 0xffb1b1b1},
        {QPalette::Highlight,       0xff308cc6, 0xff919191},
        {QPalette::HighlightedText, 0xffffffff, 0xffffffff},
        {QPalette::Link,            0xff0000ff, 0xff0000ff},
        {QPalette::LinkVisited,     0xffff00ff, 0xffff00ff},
        {QPalette::AlternateBase,   0xfff7f7f7, 0xfff7f7f7},
        {QPalette::ToolTipBase,     0xffffffdc, 0xffffffdc},
        {QPalette::ToolTipText,     0xff000000, 0xff000000},
        {QPalette::PlaceholderText, 0x80000000, 0x80000000},
    };
    // clang-format on
    return paletteFrom(kRows);
}

using FixedColours = std::vector<std::pair<QPalette::ColorRole, QColor>>;

// The palette of a part with fixed colours on a desktop whose palette is `desktop`: only the
// fixed roles of its own on a light desktop (the rest follows the desktop), the standard
// light palette under them on a dark one.
inline QPalette faceFor(const QPalette &desktop, const FixedColours &fixed)
{
    QPalette face = isDark(desktop) ? standardLight() : QPalette();
    for (const auto &[role, colour] : fixed)
        face.setColor(role, colour);
    return face;
}

namespace Detail {

// Gives its part the face again whenever the desktop's palette changes while it runs. Qt
// tells a change of the application's palette to the top-level windows alone, so the part's
// window is watched as well, and the window it is moved into.
class Keeper : public QObject
{
public:
    Keeper(QWidget *part, FixedColours fixed)
        : QObject(part)
        , m_part(part)
        , m_fixed(std::move(fixed))
    {
        part->installEventFilter(this);
        watchWindow();
        apply();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ParentChange && watched == m_part) {
            watchWindow();
            apply();
        } else if (event->type() == QEvent::ApplicationPaletteChange
                   && (watched == m_part || watched == m_window)) {
            apply();
        }
        return false;
    }

private:
    void watchWindow()
    {
        QWidget *window = m_part->window();
        if (window == m_window)
            return;
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window;
        if (window != m_part)
            window->installEventFilter(this);
    }

    void apply() const { m_part->setPalette(faceFor(QApplication::palette(m_part), m_fixed)); }

    QWidget *m_part;
    QPointer<QWidget> m_window;
    FixedColours m_fixed;
};

} // namespace Detail

// Keeps `part` on its designed face (see the rule above) from now on, with `fixed` roles in
// their fixed colours; its children take the same face unless they set colours of their own.
inline void keep(QWidget *part, FixedColours fixed = {})
{
    new Detail::Keeper(part, std::move(fixed));
}

// The style both programs draw with: Qt's own, with the controls' rule above kept. Fusion
// shades an indicator's and a tab strip's outline from the window, a little darker, which on
// a dark window is nearly the window itself: those edges are drawn again, in the same places,
// in edge(). A list opened from a drop-down list takes that list's palette, where Fusion would
// give it the desktop's menus', with its selection readable.
class ReadableStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        switch (element) {
        case PE_IndicatorCheckBox:
            if (qstyleoption_cast<const QStyleOptionButton *>(option) && fusion()) {
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing, true);
                painter->translate(0.5, 0.5);
                painter->setPen(indicatorEdge(*option));
                painter->setBrush(Qt::NoBrush);
                painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
                painter->restore();
            }
            break;
        case PE_IndicatorRadioButton:
            if (fusion()) {
                const QRect &r = option->rect;
                const qreal radius = (r.width() + (r.width() + 1) % 2) / 2.0 - 1;
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing, true);
                // A fifth wider than a pixel: a ring one pixel wide, smoothed, covers no
                // pixel whole and shows paler than its colour everywhere.
                painter->setPen(QPen(indicatorEdge(*option), 1.2));
                painter->setBrush(Qt::NoBrush);
                painter->drawEllipse(QPointF(r.center() + QPoint(1, 1)), radius, radius);
                painter->restore();
            }
            break;
        case PE_FrameTabWidget:
            if (const auto *pane = qstyleoption_cast<const QStyleOptionTabWidgetFrame *>(option);
                pane && fusion()) {
                QRect r = option->rect.adjusted(0, 0, -1, -1);
                if (pane->shape != QTabBar::RoundedSouth)
                    r.adjust(0, 0, 0, -1); // the style's shadow takes the last line
                painter->save();
                painter->setPen(edge(option->palette));
                painter->setBrush(Qt::NoBrush);
                painter->drawRect(r);
                painter->restore();
            }
            break;
        default:
            break;
        }
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override
    {
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
            item && element == CE_MenuItem) {
            // A menu's chosen entry reads on its fill, as a list's does.
            QStyleOptionMenuItem readableItem(*item);
            readableItem.palette = readableSelection(item->palette);
            QProxyStyle::drawControl(element, &readableItem, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
        const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
        if (element != CE_TabBarTabShape || !tab || tab->shape != QTabBar::RoundedNorth
            || !fusion())
            return;
        // The tab's outline where the style draws it: open at the foot, where the tab meets
        // the pane, and one tab overlapping the next.
        const bool selected = tab->state.testFlag(State_Selected);
        const bool rightToLeft = tab->direction == Qt::RightToLeft;
        const bool last = tab->position == QStyleOptionTab::OnlyOneTab
            || tab->position == (rightToLeft ? QStyleOptionTab::Beginning : QStyleOptionTab::End);
        const int overlap = QProxyStyle::pixelMetric(PM_TabBarTabOverlap, option, widget);
        const QRect r = option->rect.adjusted(0, 0, last ? 0 : overlap, 0);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->translate(0.5, 0.5);
        painter->setClipRect(r.adjusted(-1, -1, 1, selected ? -2 : -3));
        painter->setPen(edge(option->palette));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(r.adjusted(0, selected ? 0 : 2, -1, 2), 2.0, 2.0);
        painter->restore();
    }

    void polish(QWidget *widget) override
    {
        QProxyStyle::polish(widget);
        if (widget->inherits("QComboBoxPrivateContainer"))
            widget->installEventFilter(this);
    }

    void unpolish(QWidget *widget) override
    {
        if (widget->inherits("QComboBoxPrivateContainer"))
            widget->removeEventFilter(this);
        QProxyStyle::unpolish(widget);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Each time it opens: the drop-down list may have changed its palette since.
        if (event->type() == QEvent::Show) {
            auto *list = static_cast<QWidget *>(watched);
            if (const auto *closed = qobject_cast<const QComboBox *>(list->parentWidget())) {
                // Every role set outright: the entries are drawn as menu items, whose
                // palette takes the desktop's menus' colour for each role left unset.
                QPalette face = readableSelection(closed->palette());
                face.setResolveMask(~QPalette::ResolveMask(0));
                list->setPalette(face);
                closed->view()->setPalette(face);
            }
        }
        return QProxyStyle::eventFilter(watched, event);
    }

private:
    // As the style marks the box or button that took the focus from the keyboard.
    static QColor indicatorEdge(const QStyleOption &option)
    {
        const bool focused = option.state.testFlag(State_HasFocus)
            && option.state.testFlag(State_KeyboardFocusChange);
        return focused ? focusEdge(option.palette) : edge(option.palette);
    }

    // The edges above are drawn where Fusion draws them; another style keeps its own.
    bool fusion() const { return baseStyle()->inherits("QFusionStyle"); }
};

} // namespace DesignedFace
