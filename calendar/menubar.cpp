#include "menubar.h"

#include "designedface.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QShortcut>
#include <QStyleOptionMenuItem>

MenuBar::MenuBar(QWidget *parent)
    : QMenuBar(parent)
{
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, &MenuBar::toggleKeyboard);
}

void MenuBar::toggleKeyboard()
{
    // The bar takes the keyboard, and gives it back, on Alt alone: the shortcut override of its
    // press, then its release, as the bar watches them in the window. F10 is told to it as that
    // pair. A key event of Alt itself reads its modifiers as they are after the key: down.
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QMenuBar::eventFilter(window(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QMenuBar::eventFilter(window(), &release);
}

bool MenuBar::eventFilter(QObject *watched, QEvent *event)
{
    // While a screen reader listens, Qt's bridge to it holds each key back until the reader
    // has seen it, then delivers it once more, without its time. The bar acts on Alt alone
    // as it first comes; an Alt tapped faster than the reader answers came again after its
    // release had given the bar the keyboard, and took it straight back.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Alt) {
            if (key->timestamp() != 0) {
                m_altPressTime = key->timestamp();
            } else if (m_altPressTime != 0) {
                m_altPressTime = 0;
                return false;
            }
        }
    }
    return QMenuBar::eventFilter(watched, event);
}

QAction *MenuBar::markedTitle() const
{
    QAction *title = activeAction();
    if (!title)
        return nullptr;
    QStyleOptionMenuItem option;
    initStyleOption(&option, title);
    return option.state & QStyle::State_Sunken ? title : nullptr;
}

void MenuBar::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenuBar::initStyleOption(option, action);
    if (!option || !action)
        return;
    // The style shows a title chosen only once its menu is open; with the keyboard on the bar
    // the current title is the chosen one.
    if ((option->state & QStyle::State_Selected) && hasFocus())
        option->state |= QStyle::State_Sunken;
    // The fill in which the title's text reads.
    if (option->state & QStyle::State_Sunken)
        option->palette = DesignedFace::readableSelection(option->palette);
}

void MenuBar::paintEvent(QPaintEvent *event)
{
    QMenuBar::paintEvent(event);
    QAction *marked = markedTitle();
    if (!marked)
        return;
    QStyleOptionMenuItem option;
    initStyleOption(&option, marked);
    // The style edges the fill a shade darker, which on a dark bar is no edge at all.
    const QColor edge = DesignedFace::readable(option.palette.color(QPalette::Highlight).darker(125),
                                               option.palette.color(QPalette::Window),
                                               DesignedFace::ControlRatio);
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.setPen(edge);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(actionGeometry(marked).adjusted(0, 0, -1, -1));
}
