// The calendar started natively on Wayland (run by weston_check.sh under weston's headless
// back end): its window opens at its designed size and its keys work. The compositor
// injects no input, so the keys are driven in-process.
#include "calendarview.h"
#include "form1.h"
#include "tst_form1_fixture.h"

#include <QApplication>
#include <QTest>

class tst_WaylandCalendar : public QObject
{
    Q_OBJECT

private slots:
    void opensAtDesignedSizeAndTakesKeys();
};

void tst_WaylandCalendar::opensAtDesignedSizeAndTakesKeys()
{
    QCOMPARE(QApplication::platformName(), QStringLiteral("wayland"));
    Form1Fixture f;
    Form1 &w = f.window;
    w.showCentred();
    QVERIFY2(QTest::qWaitForWindowExposed(&w, 10000), "the compositor never showed the window");
    // The designed client width; the height at least the designed client, the outer size at
    // least 4000 twips (267 px) with the frame Qt draws here.
    QTRY_COMPARE(w.width(), 382);
    QVERIFY2(w.height() >= 233, qPrintable(QString::number(w.height())));
    QVERIFY(w.outerHeightTwips() >= 4000 - 1 && w.outerWidthTwips() >= 4000 - 1);

    // A headless compositor has no seat to give the window the keyboard; shortcuts need an
    // active window.
    QApplication::setActiveWindow(&w);
    QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
    QTRY_COMPARE(w.windowTitle(), QStringLiteral("Орване календарь"));
    QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier);
    QTRY_COMPARE(w.windowTitle(), QStringLiteral("Orvane Calendar"));
}

QTEST_MAIN(tst_WaylandCalendar)
#include "tst_wayland_calendar.moc"
