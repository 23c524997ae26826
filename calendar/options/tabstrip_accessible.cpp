/*
 * Supplies the accessible interfaces for a strip's tab bar and for the pages beside it, and sends
 * the events that go with them. factory() hands out PageTabList, which makes a PageTab for each
 * tab on demand, and Page, which hides its contents while isOffView() holds. That test reads the
 * page's present geometry, so selectionChanged() must be called after the pages have been moved.
 */
#include "tabstrip.h"

#include "accessibility.h"

#include <QAccessibleWidget>
#include <QKeySequence>
#include <QTabBar>
#include <QTimer>

namespace TabStripAccessible {
namespace {

// "&View" as it is read: "View" ("&&" stands for one "&").
QString withoutAccessKey(const QString &caption)
{
    QString read;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Skipping the mark and then copying whatever follows handles both cases: "&View" gives
        // "View" and "A && B" gives "A & B". A lone "&" at the very end is kept.
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        read += caption[i];
    }
    return read;
}

// Null for a tab bar whose direct parent is not a TabStrip, so that other bars keep Qt's own
// interface.
QTabBar *stripBar(QObject *object)
{
    auto *bar = qobject_cast<QTabBar *>(object);
    return bar && qobject_cast<TabStrip *>(bar->parent()) ? bar : nullptr;
}

bool isPage(const QWidget *w)
{
    const QWidget *parent = w->parentWidget();
    // Comparing the meta-object asks for QWidget itself, which leaves out the strip and the
    // dialog's other controls; a TabStrip must also be a direct child of the same parent.
    return w->metaObject() == &QWidget::staticMetaObject && parent
           && parent->findChild<TabStrip *>(QString(), Qt::FindDirectChildrenOnly);
}

// One tab: its caption is its name, its tool tip its description.
class PageTab : public Accessibility::WidgetPart, public QAccessibleActionInterface
{
public:
    PageTab(QTabBar *bar, int index)
        : WidgetPart(bar)
        , m_index(index)
    {}

    // The other methods ask this before they use bar(), since a client can hold the interface
    // after the bar has gone or has fewer tabs.
    bool isValid() const override { return m_owner && m_index < bar()->count(); }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name: return withoutAccessKey(bar()->tabText(m_index));
        case QAccessible::Description: return bar()->tabToolTip(m_index);
        case QAccessible::Accelerator: return QKeySequence::mnemonic(bar()->tabText(m_index)).toString(QKeySequence::NativeText);
        default: return {};
        }
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // The bar gives the rectangle in its own coordinates, while accessibility clients expect
        // screen coordinates.
        const QRect r = bar()->tabRect(m_index);
        return QRect(bar()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.invisible = !bar()->isVisible() || !bar()->isTabVisible(m_index);
        s.disabled = !bar()->isEnabled() || !bar()->isTabEnabled(m_index);
        s.selectable = true;
        s.focusable = true;
        s.selected = m_index == bar()->currentIndex();
        // The focus belongs to the bar as a whole, so the selected tab stands for it.
        s.focused = s.selected && bar()->hasFocus();
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt finds the action interface through this cast alone; inheriting from it is not enough.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &name) override
    {
        // Goes the same way as a user's choice: the bar emits currentChanged, and the strip's
        // click() follows.
        if (name == pressAction() && isValid())
            bar()->setCurrentIndex(m_index);
    }

private:
    QTabBar *bar() const { return static_cast<QTabBar *>(m_owner.data()); }

    int m_index;
};

class PageTabList : public QAccessibleWidget
{
public:
    explicit PageTabList(QTabBar *bar)
        : QAccessibleWidget(bar, QAccessible::PageTabList)
    {}

    // The tabs were registered by this object and are not widgets, so nothing else here would
    // remove them when the bar's interface goes.
    ~PageTabList() override
    {
        for (QAccessible::Id id : std::as_const(m_ids))
            QAccessible::deleteAccessibleInterface(id);
    }

    QTabBar *bar() const { return static_cast<QTabBar *>(widget()); }

    QAccessibleInterface *tab(int index) const
    {
        // Fills the list without gaps, so that m_ids[i] belongs to tab i: asking for tab 2 first
        // registers 0, 1 and 2. The list never shrinks; an entry past the bar's count reports
        // itself invalid.
        while (m_ids.size() <= index)
            m_ids.append(QAccessible::registerAccessibleInterface(new PageTab(bar(), int(m_ids.size()))));
        return QAccessible::accessibleInterface(m_ids[index]);
    }

    QString text(QAccessible::Text t) const override
    {
        // Named by the strip's purpose only where the code gives one; the tabs carry the captions.
        return t == QAccessible::Name ? bar()->accessibleName() : QAccessibleWidget::text(t);
    }

    // The tabs, then the bar's scroll buttons.
    int childCount() const override { return bar()->count() + QAccessibleWidget::childCount(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0)
            return nullptr;
        const int tabs = bar()->count();
        // With 5 tabs, child 6 is the base class's child 1; indexOfChild() adds the same 5 back.
        return index < tabs ? tab(index) : QAccessibleWidget::child(index - tabs);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Comparing pointers works because tab() returns the one registered interface for an
        // index.
        for (int i = 0; i < bar()->count(); ++i)
            if (tab(i) == child)
                return i;
        const int other = QAccessibleWidget::indexOfChild(child);
        return other < 0 ? -1 : bar()->count() + other;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // tabAt() gives -1 where there is no tab, which leaves the point to the base class and the
        // scroll buttons.
        const int index = bar()->tabAt(bar()->mapFromGlobal(QPoint(x, y)));
        return index >= 0 ? tab(index) : QAccessibleWidget::childAt(x, y);
    }
    QAccessibleInterface *focusChild() const override
    {
        return bar()->hasFocus() && bar()->currentIndex() >= 0 ? tab(bar()->currentIndex())
                                                                : nullptr;
    }

private:
    // Mutable because the const lookups register tabs on first use.
    mutable QList<QAccessible::Id> m_ids;
};

// A page container: as Qt reads a plain widget, except that out of view it is neither
// visible nor showing and shows none of its controls.
class Page : public QAccessibleWidget
{
public:
    explicit Page(QWidget *w)
        : QAccessibleWidget(w)
    {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (isOffView(widget())) {
            s.invisible = true;
            s.offscreen = true;
        }
        return s;
    }
    // This and the three lookups below share one condition, so that a client finds the page
    // equally empty whether it counts, walks or points.
    int childCount() const override
    {
        return isOffView(widget()) ? 0 : QAccessibleWidget::childCount();
    }
    QAccessibleInterface *child(int index) const override
    {
        return isOffView(widget()) ? nullptr : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return isOffView(widget()) ? -1 : QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        return isOffView(widget()) ? nullptr : QAccessibleWidget::childAt(x, y);
    }
};

// Qt tries the object's own class name and then those of its bases, so a subclass of QWidget can
// arrive here under "QWidget" too. A null result lets Qt go on looking.
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("QTabBar")) {
        if (QTabBar *bar = stripBar(object))
            return new PageTabList(bar);
    }
    // Every plain widget, since a page may be asked for before it is placed; off its dialog
    // it behaves as Qt's own.
    if (className == QLatin1String("QWidget") && object->isWidgetType())
        return new Page(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void install()
{
    Accessibility::installFactory(factory);
}

void selectionChanged(TabStrip *strip, int from, int to)
{
    if (!Accessibility::heard())
        return;
    // The bar reports the new tab itself; the old one is told here.
    if (from >= 0 && from != to) {
        // Sent on the bar with the old tab as child: a change from 0 to 2 names child 0. The first
        // selection comes from -1 and has no old tab to tell.
        QAccessibleEvent event(strip->tabBar(), QAccessible::Selection);
        event.setChild(from);
        Accessibility::send(event);
    }
    QWidget *dialog = strip->parentWidget();
    if (!dialog)
        return;
    // Nothing here ties a tab's index to its page, so each page is told its present state, not
    // just the two that changed.
    for (QWidget *page : dialog->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!isPage(page))
            continue;
        QAccessibleEvent shown(page, isOffView(page) ? QAccessible::ObjectHide
                                                     : QAccessible::ObjectShow);
        Accessibility::send(shown);
        // A page's child count switches between 0 and its real number as it moves, so clients must
        // read its children again.
        QAccessibleEvent children(page, QAccessible::ObjectReorder);
        Accessibility::send(children);
    }
}

void focusEntered(TabStrip *strip)
{
    // After the bar's own focus event, which Qt sends once the focus has moved.
    QTimer::singleShot(0, strip, [strip] {
        QTabBar *bar = strip->tabBar();
        // Checked when the timer fires, as the focus may have moved on by then. With the strip as
        // its context, the call is dropped if the strip is destroyed first.
        if (!Accessibility::heard() || !bar->hasFocus() || bar->currentIndex() < 0)
            return;
        QAccessibleEvent event(bar, QAccessible::Focus);
        // A tab's index serves as the child index because child() puts the tabs before the scroll
        // buttons.
        event.setChild(bar->currentIndex());
        Accessibility::send(event);
    });
}

bool isOffView(const QWidget *page)
{
    // Both rectangles are in the parent's coordinates. In a parent 600 wide, a page 500 wide at x
    // = -5000 ends at -4501 and is off view; one that overlaps even partly is in view. isPage()
    // goes first, as it also rules out a null parent.
    return isPage(page) && !page->parentWidget()->rect().intersects(page->geometry());
}

} // namespace TabStripAccessible
