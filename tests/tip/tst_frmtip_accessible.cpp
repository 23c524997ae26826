// The tip window as a screen reader reads it, through QAccessible.

#include "frmtip.h"
#include "picturebox.h"
#include "tipannouncer.h"

#include <QAccessible>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Drives a real tip window and checks what QAccessible reports for it: the picture's name and
// description, the announcement after Next Tip, and the window's name while minimized. Each test
// fills a Window fixture, calls open() to write the tips file and show the form, then queries
// accessible interfaces instead of pixels. The _data slots supply the rows for the tests of the
// same name, so Qt Test runs those once per row.
class tst_frmTipAccessible : public QObject
{
    Q_OBJECT

private slots:
    void tipAreaHasANameAndReadsTheTip_data();
    void tipAreaHasANameAndReadsTheTip();
    void nextTipIsSaidWhereverTheFocusIs_data();
    void nextTipIsSaidWhereverTheFocusIs();
    void minimizedWindowKeepsItsName();
};

namespace {

struct Window
{
    QTemporaryDir dir;
    // Values handed to the form in turn, wrapping at the end: {0, 1} yields 0, 1, 0, while the
    // default {0} yields 0 every time. Must not be empty, as its size is the divisor.
    QList<quint64> picks{0};
    qsizetype next = 0;
    // Declared last so that it is destroyed first, while the folder and the picks its callback
    // reads still exist.
    std::unique_ptr<frmTip> w;

    // Null tips leaves the folder empty, which is the missing-file case. Returns void because
    // QVERIFY leaves the function with a plain return.
    void open(const QByteArray *tips)
    {
        if (tips) {
            QFile f(dir.filePath(QStringLiteral("TIPOFDAY.TXT")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(*tips);
        }
        // The file object has gone out of scope by now, so the tips are flushed to disk before the
        // form exists. The callback captures this, so the fixture must stay in place while the
        // form lives.
        w = std::make_unique<frmTip>([this](quint64) { return picks[next++ % picks.size()]; },
                                     dir.path());
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    QAccessibleInterface *picture() const
    {
        return QAccessible::queryAccessibleInterface(w->findChild<PictureBox *>(QStringLiteral("Picture1")));
    }
    QPushButton *button(const char *name) const
    {
        return w->findChild<QPushButton *>(QLatin1String(name));
    }
};

} // namespace

void tst_frmTipAccessible::tipAreaHasANameAndReadsTheTip_data()
{
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<QString>("description");
    QTest::newRow("a tip") << true << "First tip";
    QTest::newRow("the file is missing")
        << false
        << "That the TIPOFDAY.TXT file was not found? \n\nTIPOFDAY.TXT was deleted or moved. "
           "Find it and place it in the same directory as the application. ";
}

void tst_frmTipAccessible::tipAreaHasANameAndReadsTheTip()
{
    QFETCH(bool, hasFile);
    Window t;
    const QByteArray tips("First tip\r\nSecond tip\r\n");
    t.open(hasFile ? &tips : nullptr);
    QAccessibleInterface *picture = t.picture();
    QVERIFY(picture->state().focusable);
    QCOMPARE(picture->text(QAccessible::Name), QStringLiteral("Tip"));
    QTEST(picture->text(QAccessible::Description), "description");
}

void tst_frmTipAccessible::nextTipIsSaidWhereverTheFocusIs_data()
{
    QTest::addColumn<QByteArray>("focused"); // where the focus is when Next Tip runs
    QTest::addColumn<int>("how");            // 0 mouse click, 1 Space, 2 Alt+N
    QTest::addColumn<QByteArray>("after");   // where the focus is then; the click takes it
    QTest::newRow("click, focus on Close") << QByteArray("cmdOK") << 0 << QByteArray("cmdNextTip");
    QTest::newRow("Space on Next Tip") << QByteArray("cmdNextTip") << 1 << QByteArray("cmdNextTip");
    QTest::newRow("Alt+N, focus on Close") << QByteArray("cmdOK") << 2 << QByteArray("cmdOK");
}

void tst_frmTipAccessible::nextTipIsSaidWhereverTheFocusIs()
{
    QFETCH(QByteArray, focused);
    QFETCH(int, how);
    Window t;
    // Set before open(), since the form may draw its first pick there: 0 for the first tip, then 1
    // for Next Tip.
    t.picks = {0, 1};
    const QByteArray tips("First tip\r\nSecond tip\r\n");
    t.open(&tips);
    QCOMPARE(t.w->announcer().count(), 0); // the first tip is read with the window
    QPushButton *focus = t.button(focused.constData());
    focus->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), focus);

    QPushButton *next = t.button("cmdNextTip");
    // Alt+N goes to the window rather than the button, so it has to work as a shortcut while Close
    // keeps the focus.
    if (how == 0)
        QTest::mouseClick(next, Qt::LeftButton);
    else if (how == 1)
        QTest::keyClick(next, Qt::Key_Space);
    else
        QTest::keyClick(t.w.get(), Qt::Key_N, Qt::AltModifier);
    // Retries until the count is 1, so the announcement may arrive through the event loop.
    QTRY_COMPARE(t.w->announcer().count(), 1);
    QAccessibleInterface *said = t.w->announcer().accessible();
    QCOMPARE(said->role(), QAccessible::Notification);
    QCOMPARE(said->text(QAccessible::Name), QStringLiteral("Second tip"));
    QCOMPARE(t.picture()->text(QAccessible::Description), QStringLiteral("Second tip"));
    QFETCH(QByteArray, after);
    QCOMPARE(QApplication::focusWidget(), t.button(after.constData()));
}

void tst_frmTipAccessible::minimizedWindowKeepsItsName()
{
    // A screen reader names a minimized window by its icon text.
    const QByteArray tips("A tip.\r\n");
    Window t;
    t.open(&tips);
    t.w->showMinimized();
    QVERIFY(t.w->isMinimized());
    QCOMPARE(QAccessible::queryAccessibleInterface(t.w.get())->text(QAccessible::Name),
             QStringLiteral("Tip of the Day"));
}

QTEST_MAIN(tst_frmTipAccessible)
#include "tst_frmtip_accessible.moc"
