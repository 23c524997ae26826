#pragma once

// The style both programs draw with: Qt's own, with the controls' rule of designedface.h
// kept. Fusion shades an indicator's and a tab strip's outline from the window, a little
// darker, which on a dark window is nearly the window itself: those edges are drawn again,
// in the same places, in edge(). A list opened from a drop-down list takes that list's
// palette, where Fusion would give it the desktop's menus', with its selection readable.

#include "designedface.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTabBar>

namespace DesignedFace {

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
