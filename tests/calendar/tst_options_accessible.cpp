// The options dialog's tab strip and pages as a screen reader reads them, through QAccessible.

#include "accessibility.h"
#include "options/tabstrip.h"
#include "tst_options_fixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QTabBar>

namespace {

// One accessibility event copied out as plain values, so that a test can read it after the watcher
// has returned. The name is the one reported at the moment of the event.
struct Seen
{
    QAccessible::Event type;
    QObject *object;
    int child;
    QString name;
};

// Filled by record() in order of arrival. init() empties it before each test, and tests that need
// only the events of one step empty it again after their own setup.
QList<Seen> seen;

void record(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    // An event without an interface is still kept, with an empty name.
    seen.append({event->type(), event->object(), event->child(),
                 iface ? iface->text(QAccessible::Name) : QString()});
}

} // namespace

class tst_OptionsAccessible : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Accessibility::setWatcher(record); }
    void cleanupTestCase() { Accessibility::setWatcher({}); }
    void init() { seen.clear(); }

    void tabsArePageTabs();
    void selectionFollows_data();
    void selectionFollows();
    void pressingATabSelectsIt();
    void focusOnTheTabsNamesTheTab();
    void pagesOutOfViewAreLeftOut_data();
    void pagesOutOfViewAreLeftOut();

private:
    // Asks for the interface of the tab bar inside the strip, not of the strip itself. Its
    // children count from 0 while TabStrip counts from 1, so child(2) is tab 3.
    static QAccessibleInterface *tabList(OptionsFixture &f)
    {
        return QAccessible::queryAccessibleInterface(
            f.control<TabStrip>("tbsOptions")->tabBar());
    }
    // Returns a list rather than one name, so that a comparison also fails when no tab or more
    // than one claims to be selected. The role test skips children that are not tabs, such as a
    // tab bar's scroll buttons.
    static QStringList selectedTabs(OptionsFixture &f)
    {
        QStringList names;
        QAccessibleInterface *list = tabList(f);
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface *tab = list->child(i);
            if (tab->role() == QAccessible::PageTab && tab->state().selected)
                names << tab->text(QAccessible::Name);
        }
        return names;
    }
};

void tst_OptionsAccessible::tabsArePageTabs()
{
    OptionsFixture f;
    QAccessibleInterface *list = tabList(f);
    QCOMPARE(list->role(), QAccessible::PageTabList);
    QStringList names, descriptions;
    // Runs over the three tabs rather than childCount(), because the bar may list scroll buttons
    // after them.
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface *tab = list->child(i);
        QCOMPARE(tab->role(), QAccessible::PageTab);
        QVERIFY(tab->state().selectable);
        QCOMPARE(list->indexOfChild(tab), i);
        QCOMPARE(tab->parent(), list);
        names << tab->text(QAccessible::Name);
        descriptions << tab->text(QAccessible::Description);
    }
    QCOMPARE(names, QStringList({"View", "Calendar", "About"}));
    QCOMPARE(descriptions, QStringList({"Set Options for View",
                                        "Set Options for Calendar interface", "Help wit"}));
    QCOMPARE(selectedTabs(f), QStringList{"View"});
}

void tst_OptionsAccessible::selectionFollows_data()
{
    QTest::addColumn<bool>("byMouse");
    // Means two things: the number of Ctrl+Tab presses, or, when byMouse is set, the tab to click,
    // counted from 1.
    QTest::addColumn<int>("steps");
    QTest::addColumn<QStringList>("deselected"); // the tabs told they are no longer selected
    QTest::addColumn<QString>("selected");

    QTest::newRow("Ctrl+Tab once") << false << 1 << QStringList{"View"} << "Calendar";
    QTest::newRow("Ctrl+Tab twice") << false << 2 << QStringList({"View", "Calendar"})
                                    << "About";
    QTest::newRow("Ctrl+Tab wraps") << false << 3
                                    << QStringList({"View", "Calendar", "About"}) << "View";
    QTest::newRow("click on About") << true << 3 << QStringList{"View"} << "About";
}

void tst_OptionsAccessible::selectionFollows()
{
    QFETCH(bool, byMouse);
    QFETCH(int, steps);
    OptionsFixture f;
    QVERIFY(f.show());
    // Showing the dialog raises events of its own; only those of the switches below may count.
    seen.clear();
    if (byMouse) {
        QTabBar *bar = f.control<TabStrip>("tbsOptions")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(steps - 1).center());
    } else {
        for (int i = 0; i < steps; ++i)
            pressKey(f.dialog(), Qt::Key_Tab, Qt::ControlModifier);
    }
    QFETCH(QString, selected);
    QCOMPARE(selectedTabs(f), QStringList{selected});
    QStringList told;
    for (const Seen &s : std::as_const(seen))
        if (s.type == QAccessible::Selection)
            told << s.name;
    // Each switch is expected to report one Selection event named after the tab it leaves. Two
    // presses go View, Calendar, About and so give "View", "Calendar"; the click jumps straight to
    // About and gives "View" alone.
    QTEST(told, "deselected");
}

void tst_OptionsAccessible::pressingATabSelectsIt()
{
    OptionsFixture f;
    QAccessibleInterface *about = tabList(f)->child(2);
    QVERIFY(about->actionInterface());
    // Goes through the action a screen reader would use, with no mouse or key event, and must
    // still end in a full page switch.
    about->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(f.control<TabStrip>("tbsOptions")->selectedIndex(), 3);
    QVERIFY(f.control<QWidget>("picOptions(2)")->isEnabled()); // the page switch ran
}

void tst_OptionsAccessible::focusOnTheTabsNamesTheTab()
{
    // After the bar's own focus event, the selected tab's: the screen reader says which tab.
    OptionsFixture f;
    QVERIFY(f.show());
    f.control<TabStrip>("tbsOptions")->setSelectedIndex(2);
    // Puts the focus elsewhere first, so that giving it to the tab bar is a real change and raises
    // events.
    f.control<QWidget>("cmdOK")->setFocus();
    seen.clear();
    f.control<TabStrip>("tbsOptions")->tabBar()->setFocus();
    QTRY_VERIFY(!seen.isEmpty());
    QCOMPARE(seen.back().type, QAccessible::Focus);
    QCOMPARE(seen.back().name, QStringLiteral("Calendar"));
    QVERIFY(tabList(f)->child(1)->state().focused);
    QVERIFY(!tabList(f)->child(0)->state().focused);
}

void tst_OptionsAccessible::pagesOutOfViewAreLeftOut_data()
{
    QTest::addColumn<int>("tab");
    QTest::newRow("View") << 1;
    QTest::newRow("Calendar") << 2;
    QTest::newRow("About") << 3;
}

void tst_OptionsAccessible::pagesOutOfViewAreLeftOut()
{
    QFETCH(int, tab);
    OptionsFixture f;
    QVERIFY(f.show());
    auto *strip = f.control<TabStrip>("tbsOptions");
    strip->setSelectedIndex(tab);
    if (tab == 1) { // already selected at load: the layout is the load's
        // Selecting the tab that is already chosen would switch nothing, so tab 1 is left and
        // entered again to make the page switch run.
        strip->setSelectedIndex(2);
        strip->setSelectedIndex(1);
    }
    // A control of each page that names it.
    const char *const controls[] = {"Check1", "Combo2", "Text1"};
    for (int page = 0; page < 3; ++page) {
        auto *container = f.control<QWidget>(qPrintable(QStringLiteral("picOptions(%1)").arg(page)));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(container);
        QWidget *control = f.control<QWidget>(controls[page]);
        QAccessibleInterface *controlIface = QAccessible::queryAccessibleInterface(control);
        // Pages count from 0 and tabs from 1: with tab 2 selected, page 1 is on view.
        const bool onView = page == tab - 1;
        QCOMPARE(iface->state().invisible, !onView);
        QCOMPARE(iface->state().offscreen, !onView);
        QCOMPARE(iface->childCount() > 0, onView);
        // indexOfChild() knows direct children only. A control inside a frame is therefore looked
        // up through its parent, and one lying directly on the page by itself.
        QCOMPARE(iface->indexOfChild(controlIface->parent() == iface
                                         ? controlIface
                                         : controlIface->parent()) >= 0,
                 onView);
        // What code reads stays as designed: every page visible, moved away, never hidden.
        QVERIFY(container->isVisibleTo(f.dialog()));
        QVERIFY(control->isVisibleTo(f.dialog()));
        // The page switch tells a screen reader which page went and which came.
        bool told = false;
        // The list is not cleared after the switch, so one matching event since init() is enough.
        for (const Seen &s : std::as_const(seen))
            if (s.object == container
                && s.type == (onView ? QAccessible::ObjectShow : QAccessible::ObjectHide))
                told = true;
        QVERIFY2(told, qPrintable(QStringLiteral("page %1").arg(page)));
    }

    // Nothing the dialog's tree lists from the top lies on a page out of view.
    QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(f.dialog())};
    QStringList reached;
    // Walks the tree level by level from the dialog. A node without an object, such as a tab, adds
    // no name, but its children are still visited.
    while (!pending.isEmpty()) {
        QAccessibleInterface *node = pending.takeFirst();
        if (QObject *o = node->object())
            reached << o->objectName();
        for (int i = 0; i < node->childCount(); ++i)
            if (QAccessibleInterface *c = node->child(i))
                pending << c;
    }
    for (int page = 0; page < 3; ++page)
        QCOMPARE(reached.contains(QString::fromLatin1(controls[page])), page == tab - 1);
}

QTEST_MAIN(tst_OptionsAccessible)
#include "tst_options_accessible.moc"
