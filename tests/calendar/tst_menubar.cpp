// What Alt alone and F10 do to the main window's menu bar: which title has the keyboard, what
// the bar paints for it, where the keyboard goes back to, and what a screen reader is told.

#include "../darkdesktop.h"
#include "calendarview.h"
#include "form1.h"
#include "menubar.h"
#include "tst_form1_fixture.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QTest>

#include <memory>

namespace {

// Each title as its menu's designed name.
QString titleName(const QAction *title)
{
    return title ? title->objectName() : QString();
}

// The keys a user types, each to whatever has the keyboard then.
void type(const QKeySequence &keys)
{
    for (int i = 0; i < keys.count(); ++i) {
        QWidget *target = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                            : QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, keys[i].key(), keys[i].keyboardModifiers());
    }
}

// How many pixels of `rect` differ between two pictures of the bar.
int changed(const QImage &before, const QImage &after, const QRect &rect)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += before.pixel(x, y) != after.pixel(x, y);
    return count;
}

// The least contrast between the outermost ring of `rect` in `image` and `bar`.
double edgeContrast(const QImage &image, const QRect &rect, const QColor &bar)
{
    double least = 21;
    const auto look = [&](int x, int y) {
        least = std::min(least, DesignedFace::contrast(QColor(image.pixel(x, y)), bar));
    };
    for (int x = rect.left(); x <= rect.right(); ++x) {
        look(x, rect.top());
        look(x, rect.bottom());
    }
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        look(rect.left(), y);
        look(rect.right(), y);
    }
    return least;
}

} // namespace

class tst_MenuBar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keys_data();
    void keys();
    void markReads_data();
    void markReads();
    void altDeliveredAgainCountsOnce();
    void markedMenuOpens_data();
    void markedMenuOpens();
    void screenReaderFindsTheMark_data();
    void screenReaderFindsTheMark();

private:
    MenuBar *bar() const { return qobject_cast<MenuBar *>(m_form1->window.menuBar()); }
    QAction *title(const char *name) const
    {
        for (QAction *action : bar()->actions())
            if (action->objectName() == QLatin1String(name))
                return action;
        return nullptr;
    }
    QImage picture() const { return bar()->grab().toImage(); }

    std::unique_ptr<Form1Fixture> m_form1;
};

void tst_MenuBar::init()
{
    m_form1 = std::make_unique<Form1Fixture>();
    m_form1->window.showCentred();
    m_form1->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_form1->window));
    QVERIFY(bar());
    m_form1->view().setFocus();
    QTRY_VERIFY(m_form1->view().isAncestorOf(QApplication::focusWidget())
                || QApplication::focusWidget() == &m_form1->view());
}

void tst_MenuBar::cleanup()
{
    m_form1.reset();
}

void tst_MenuBar::keys_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("marked"); // the marked title's menu, or none

    QTest::newRow("Alt") << QKeySequence(Qt::Key_Alt) << "F";
    QTest::newRow("F10") << QKeySequence(Qt::Key_F10) << "F";
    QTest::newRow("Alt, Alt") << QKeySequence(Qt::Key_Alt, Qt::Key_Alt) << "";
    QTest::newRow("F10, F10") << QKeySequence(Qt::Key_F10, Qt::Key_F10) << "";
    QTest::newRow("Alt, F10") << QKeySequence(Qt::Key_Alt, Qt::Key_F10) << "";
    QTest::newRow("F10, Alt") << QKeySequence(Qt::Key_F10, Qt::Key_Alt) << "";
    QTest::newRow("Alt, Escape") << QKeySequence(Qt::Key_Alt, Qt::Key_Escape) << "";
    QTest::newRow("F10, Escape") << QKeySequence(Qt::Key_F10, Qt::Key_Escape) << "";
    QTest::newRow("Alt, Right") << QKeySequence(Qt::Key_Alt, Qt::Key_Right) << "view";
    QTest::newRow("F10, Right, Right") << QKeySequence(Qt::Key_F10, Qt::Key_Right, Qt::Key_Right)
                                       << "C";
    QTest::newRow("F10, Right, Left") << QKeySequence(Qt::Key_F10, Qt::Key_Right, Qt::Key_Left)
                                      << "F";
    QTest::newRow("F10, Left: round to Help") << QKeySequence(Qt::Key_F10, Qt::Key_Left) << "H";
    QTest::newRow("F10, Right, Escape") << QKeySequence(Qt::Key_F10, Qt::Key_Right, Qt::Key_Escape)
                                        << "";
    // Shift+F10 is the context menu's key, not the bar's.
    QTest::newRow("Shift+F10") << QKeySequence(Qt::SHIFT | Qt::Key_F10) << "";
}

void tst_MenuBar::keys()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, marked);
    QWidget *focus = QApplication::focusWidget();
    const QImage before = picture();

    type(keys);

    QCOMPARE(titleName(bar()->markedTitle()), marked);
    QCOMPARE(QApplication::activePopupWidget(), nullptr); // no menu opens
    const QImage after = picture();
    if (marked.isEmpty()) {
        // The keyboard goes back where it was, and the bar looks as it did.
        QCOMPARE(QApplication::focusWidget(), focus);
        QCOMPARE(bar()->activeAction(), nullptr);
        QCOMPARE(after, before);
        return;
    }
    QVERIFY(bar()->hasFocus());
    QCOMPARE(titleName(bar()->activeAction()), marked);
    // Only the marked title is painted anew, and most of it.
    const QRect mark = bar()->actionGeometry(title(marked.toLatin1()));
    QVERIFY2(changed(before, after, mark) > mark.width() * mark.height() / 2,
             qPrintable(QStringLiteral("%1 of %2 pixels changed")
                            .arg(changed(before, after, mark))
                            .arg(mark.width() * mark.height())));
    QCOMPARE(changed(before, after, after.rect()), changed(before, after, mark));
}

void tst_MenuBar::altDeliveredAgainCountsOnce()
{
    // A screen reader's bridge holds each key back until the reader has seen it, then gives it
    // to the window once more, untimed. Alt tapped faster than that: the window system's press
    // (only its shortcut override reaches the window; the bridge takes the key) and release,
    // timed, and then the bridge's press and release.
    QWidget *focus = QApplication::focusWidget();
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    override.setTimestamp(1000);
    QApplication::sendEvent(focus, &override);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    release.setTimestamp(1040);
    QApplication::sendEvent(m_form1->window.windowHandle(), &release);
    QCOMPARE(titleName(bar()->markedTitle()), QStringLiteral("F"));

    // The bridge's copies are made from what the first ones read (Alt down after the press,
    // up after the release), which an event of Alt itself reads the other way round.
    QKeyEvent pressAgain(QEvent::KeyPress, Qt::Key_Alt, override.modifiers());
    QApplication::sendEvent(m_form1->window.windowHandle(), &pressAgain);
    QKeyEvent releaseAgain(QEvent::KeyRelease, Qt::Key_Alt, release.modifiers());
    QApplication::sendEvent(m_form1->window.windowHandle(), &releaseAgain);
    QCOMPARE(titleName(bar()->markedTitle()), QStringLiteral("F"));

    // The next Alt of its own takes the mark away.
    type(QKeySequence(Qt::Key_Alt));
    QCOMPARE(bar()->markedTitle(), nullptr);
    QCOMPARE(QApplication::focusWidget(), focus);
}

void tst_MenuBar::markReads_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QKeySequence>("keys");

    for (bool dark : {false, true}) {
        const char *desktop = dark ? "dark desktop" : "light desktop";
        QTest::addRow("%s, Alt", desktop) << dark << QKeySequence(Qt::Key_Alt);
        QTest::addRow("%s, F10", desktop) << dark << QKeySequence(Qt::Key_F10);
        // The title whose menu is open is marked alike.
        QTest::addRow("%s, F10, Down: File open", desktop)
            << dark << QKeySequence(Qt::Key_F10, Qt::Key_Down);
    }
}

void tst_MenuBar::markReads()
{
    QFETCH(bool, dark);
    QFETCH(QKeySequence, keys);
    const DarkDesktop desktop(dark);
    QTRY_COMPARE(DesignedFace::isDark(bar()->palette()), dark);
    const QImage before = picture();
    const QRect mark = bar()->actionGeometry(title("F"));
    const QColor barColour = before.pixel(mark.topLeft());

    type(keys);

    QCOMPARE(titleName(bar()->markedTitle()), QStringLiteral("F"));
    const QImage after = picture();
    const double edge = edgeContrast(after, mark, barColour);
    QVERIFY2(edge >= 3, qPrintable(QStringLiteral("the mark's edge reads at %1:1").arg(edge)));
    // The title inside the mark, its edge left out.
    const TextContrast text = textContrast(after, mark.adjusted(1, 1, -1, -1));
    QVERIFY2(text.ratio >= DesignedFace::ReadableRatio,
             qPrintable(QStringLiteral("%1 on %2 reads at %3:1")
                            .arg(text.text.name(), text.background.name())
                            .arg(text.ratio)));
    type(QKeySequence(Qt::Key_Escape, Qt::Key_Escape));
}

void tst_MenuBar::markedMenuOpens_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("menu");

    QTest::newRow("F10, Down") << QKeySequence(Qt::Key_F10, Qt::Key_Down) << "F";
    QTest::newRow("F10, Enter") << QKeySequence(Qt::Key_F10, Qt::Key_Return) << "F";
    QTest::newRow("F10, Space") << QKeySequence(Qt::Key_F10, Qt::Key_Space) << "F";
    QTest::newRow("Alt, Right, Down") << QKeySequence(Qt::Key_Alt, Qt::Key_Right, Qt::Key_Down)
                                      << "view";
    QTest::newRow("F10, Left, Enter") << QKeySequence(Qt::Key_F10, Qt::Key_Left, Qt::Key_Return)
                                      << "H";
}

void tst_MenuBar::markedMenuOpens()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, menu);

    type(keys);

    auto *open = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(open);
    QCOMPARE(open->objectName(), menu);
    QCOMPARE(titleName(bar()->markedTitle()), menu);
    // Escape closes the menu and leaves its title marked; Escape again unmarks it.
    type(QKeySequence(Qt::Key_Escape));
    QTRY_VERIFY(!open->isVisible());
    QCOMPARE(titleName(bar()->markedTitle()), menu);
    type(QKeySequence(Qt::Key_Escape));
    QCOMPARE(bar()->markedTitle(), nullptr);
}

void tst_MenuBar::screenReaderFindsTheMark_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("heard");

    QTest::newRow("Alt") << QKeySequence(Qt::Key_Alt) << "File";
    QTest::newRow("F10") << QKeySequence(Qt::Key_F10) << "File";
    QTest::newRow("F10, Right") << QKeySequence(Qt::Key_F10, Qt::Key_Right) << "View";
}

void tst_MenuBar::screenReaderFindsTheMark()
{
    // What a screen reader asks of the bar (it is told of the change through the
    // accessibility bus, which the window checks read).
    QFETCH(QKeySequence, keys);
    QFETCH(QString, heard);

    type(keys);

    QAccessibleInterface *items = QAccessible::queryAccessibleInterface(bar());
    QVERIFY(items);
    QStringList focused;
    for (int i = 0; i < items->childCount(); ++i)
        if (items->child(i)->state().focused)
            focused << items->child(i)->text(QAccessible::Name);
    QCOMPARE(focused, QStringList{heard});
}

QTEST_MAIN(tst_MenuBar)
#include "tst_menubar.moc"
