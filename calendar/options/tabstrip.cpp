/*
 * Puts a QTabBar along the top edge and paints the pane's frame beneath it. Callers count tabs
 * from 1 and the bar from 0, so the accessors convert at this border. A change of selection
 * travels from the bar to click(), whose handler moves the pages, and only then to assistive
 * technology.
 */
#include "tabstrip.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace {
// Its accessible interface must be known before the bar exists, which may be asked for it.
QTabBar *newBar(TabStrip *strip)
{
    TabStripAccessible::install();
    return new QTabBar(strip);
}
} // namespace

TabStrip::TabStrip(QWidget *parent)
    : QWidget(parent)
    , m_bar(newBar(this))
{
    m_bar->setObjectName(QStringLiteral("tabs"));
    m_bar->setDrawBase(false); // the pane below draws the line the tabs stand on
    m_bar->setExpanding(false);
    m_bar->setUsesScrollButtons(true);
    // The bar takes the keyboard focus, not the strip, so its FocusIn is seen only through a
    // filter.
    m_bar->installEventFilter(this);
    connect(m_bar, &QTabBar::currentChanged, this, [this](int index) {
        // A handler may delete the strip during click(); the pointer then reads null, and
        // m_selected must no longer be touched.
        const QPointer<TabStrip> alive(this);
        emit click();
        if (!alive)
            return; // a handler closed the dialog
        // The handler has moved the pages by now; tell what went out of view and what came in.
        TabStripAccessible::selectionChanged(this, m_selected, index);
        m_selected = index;
    });
    layOutBar();
}

int TabStrip::addTab(const QString &caption, const QString &key, const QString &toolTip)
{
    // The first tab added becomes current at once, so click() is emitted inside this call, before
    // the tab's key and tool tip are stored.
    const int i = m_bar->addTab(caption);
    m_bar->setTabData(i, key);
    m_bar->setTabToolTip(i, toolTip);
    // The bar's height comes from its size hint, which a new tab can change.
    layOutBar();
    return i + 1;
}

int TabStrip::count() const
{
    return m_bar->count();
}

int TabStrip::selectedIndex() const
{
    return m_bar->currentIndex() + 1;
}

void TabStrip::setSelectedIndex(int index)
{
    m_bar->setCurrentIndex(index - 1);
}

QString TabStrip::caption(int index) const
{
    return m_bar->tabText(index - 1);
}

QString TabStrip::key(int index) const
{
    return m_bar->tabData(index - 1).toString();
}

QString TabStrip::toolTip(int index) const
{
    return m_bar->tabToolTip(index - 1);
}

QRect TabStrip::tabRect(int index) const
{
    return m_bar->tabRect(index - 1).translated(m_bar->pos());
}

void TabStrip::layOutBar()
{
    m_bar->setGeometry(0, 0, width(), m_bar->sizeHint().height());
}

void TabStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOutBar();
}

bool TabStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_bar && event->type() == QEvent::FocusIn)
        TabStripAccessible::focusEntered(this);
    return QWidget::eventFilter(watched, event);
}

void TabStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionTabWidgetFrame pane;
    pane.initFrom(this);
    pane.shape = QTabBar::RoundedNorth;
    pane.tabBarSize = m_bar->size();
    pane.tabBarRect = m_bar->geometry();
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    // The pane starts where the bar ends, less the overlap: with a bar 24 high and an overlap of
    // 2, its top is at 22.
    pane.rect = rect().adjusted(0, m_bar->height() - overlap, 0, 0);
    pane.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &pane, &painter, this);
}
