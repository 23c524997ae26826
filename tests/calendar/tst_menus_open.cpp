// What the menu shortcuts do while a menu is open: the open menu takes the keys.

#include "menus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

using Menus::Item;

class tst_MenusOpen : public QObject
{
    Q_OBJECT

private slots:
    void shortcuts_data();
    void shortcuts();
};

void tst_MenusOpen::shortcuts_data()
{
    QTest::addColumn<QString>("openMenu"); // empty: none
    QTest::addColumn<bool>("fires");

    QTest::newRow("no menu open") << QString() << true;
    QTest::newRow("File open") << QStringLiteral("F") << false;
    QTest::newRow("Language open, the item's own menu") << QStringLiteral("Language") << false;
}

void tst_MenusOpen::shortcuts()
{
    QFETCH(QString, openMenu);
    QMainWindow window;
    MainMenus menus(window);
    window.show();
    window.activateWindow();
    // A window's shortcuts act only while it is active, so without this wait the "no menu open"
    // row could fail for the wrong reason.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy russian(menus.action(Item::Russian), &QAction::triggered);
    if (!openMenu.isEmpty()) {
        auto *menu = window.findChild<QMenu *>(openMenu);
        QVERIFY(menu);
        menu->popup(window.mapToGlobal(QPoint(10, 10)));
        // popup() returns at once, so the test waits for the menu to become the active popup;
        // otherwise the target below could be the window.
        QTRY_COMPARE(QApplication::activePopupWidget(), menu);
    }
    // keyClick sends straight to the widget it is given, so the test picks the receiver as the
    // window system would: the open menu first, else the window.
    QWidget *target = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                        : &window;
    QTest::keyClick(target, Qt::Key_R, Qt::ControlModifier);
    QFETCH(bool, fires);
    QCOMPARE(russian.count(), fires ? 1 : 0);
}

QTEST_MAIN(tst_MenusOpen)
#include "tst_menus_open.moc"
