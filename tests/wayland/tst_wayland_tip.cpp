// The tip started natively on Wayland (run by weston_check.sh under weston's headless back
// end): its window opens at its designed size; Alt+N keeps it open and Esc closes it. The
// compositor injects no input, so the keys are driven in-process.
#include "frmtip.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

class tst_WaylandTip : public QObject
{
    Q_OBJECT

private slots:
    void opensAtDesignedSizeAndTakesKeys();
};

void tst_WaylandTip::opensAtDesignedSizeAndTakesKeys()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    frmTip w;
    QSignalSpy finished(&w, &QDialog::finished);
    w.show();
    QVERIFY2(QTest::qWaitForWindowExposed(&w, 10000), "the compositor never showed the window");
    QCOMPARE(w.size(), QSize(361, 187));

    QTest::keyClick(&w, Qt::Key_N, Qt::AltModifier);
    QVERIFY(w.isVisible());
    QCOMPARE(finished.count(), 0);
    QTest::keyClick(&w, Qt::Key_Escape);
    QTRY_COMPARE(finished.count(), 1);
}

QTEST_MAIN(tst_WaylandTip)
#include "tst_wayland_tip.moc"
