#include "form1.h"
#include "menus.h"
#include "options/frmoptions.h"
#include "options/optionshost.h"
#include "programstarter.h"
#include "tst_form1_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Two monitors side by side, the primary one on the right (two_monitors.json, through the
// offscreen platform's screens layout): the calendar starts on the primary one, and every box
// it opens comes up on the monitor that holds it once the user has moved it to the other.
class tst_Monitors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void calendarStartsOnThePrimaryMonitor();
    void boxesFollowTheCalendar_data();
    void boxesFollowTheCalendar();
};

namespace {

QScreen *screenNamed(const char *name)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->name() == QLatin1String(name))
            return screen;
    return nullptr;
}

// How far the centre of `outer` lies from that of `over`, the larger of the two ways.
qreal centreOffset(const QRect &outer, const QRect &over)
{
    const QPointF d = QRectF(outer).center() - QRectF(over).center();
    return qMax(qAbs(d.x()), qAbs(d.y()));
}

// Runs `steps` on the application's modal window once `open` has shown it, and closes it.
void whileModal(const std::function<void()> &open, const std::function<void(QWidget *)> &steps)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        seen = true;
        steps(modal);
        modal->close();
    });
    open();
    QVERIFY2(seen, "no modal window opened");
}

// The failure message on screen, once there is one.
QMessageBox *failureMessage()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            return box;
    return nullptr;
}

} // namespace

void tst_Monitors::initTestCase()
{
    QVERIFY2(screenNamed("primary-right") && screenNamed("second-left"),
             "run with QT_QPA_PLATFORM=offscreen:configfile=two_monitors.json");
    QCOMPARE(QGuiApplication::primaryScreen(), screenNamed("primary-right"));
}

// Created where Qt puts a new window, on the monitor at the desktop's origin, it is still
// centred on the primary one.
void tst_Monitors::calendarStartsOnThePrimaryMonitor()
{
    Form1FixtureOf<DesktopStarter> f;
    Form1 &w = f.window;
    QVERIFY(f.show());
    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    QVERIFY2(centreOffset(w.frameGeometry(), primary) <= 1,
             qPrintable(QStringLiteral("outer %1,%2 %3x%4")
                            .arg(w.frameGeometry().x()).arg(w.frameGeometry().y())
                            .arg(w.frameGeometry().width()).arg(w.frameGeometry().height())));
}

void tst_Monitors::boxesFollowTheCalendar_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("onTheScreen"); // centred on the monitor, not on the calendar
    QTest::newRow("about box") << QStringLiteral("about") << false;
    QTest::newRow("failure message") << QStringLiteral("failure") << false;
    // Counted in the message on screen, which grows by a line.
    QTest::newRow("failure message, repeated") << QStringLiteral("failure twice") << false;
    // The dialog preloaded at start was centred on the primary monitor then.
    QTest::newRow("Options, first opening") << QStringLiteral("options") << true;
    QTest::newRow("Options, a later opening") << QStringLiteral("options again") << true;
}

void tst_Monitors::boxesFollowTheCalendar()
{
    QFETCH(QString, box);
    QFETCH(bool, onTheScreen);
    Form1FixtureOf<DesktopStarter> f;
    Form1 &w = f.window;
    QVERIFY(f.show());
    // The dialog preloaded now, on the monitor that holds the calendar at start.
    const frmOptions *preloaded = w.options().dialog();
    QVERIFY(preloaded);
    QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(preloaded->geometry()));
    if (box == QLatin1String("options again")) {
        whileModal([&] { w.options().open(); }, [](QWidget *) {});
        QVERIFY(!w.options().dialog()); // unloaded: the next opening loads it anew
    }

    // The user takes the window over, a resize ending its start-up placing, and moves it to
    // the middle of the other monitor.
    w.resize(w.size() + QSize(40, 20));
    const QRect left = screenNamed("second-left")->geometry();
    w.move(left.center() - QRect(QPoint(), w.frameGeometry().size()).center());
    QTRY_VERIFY(centreOffset(w.frameGeometry(), left) <= 1);

    QRect outer;
    const auto measure = [&](QWidget *shown) { outer = shown->frameGeometry(); };
    if (box == QLatin1String("about")) {
        whileModal([&] { w.menus().action(Menus::Item::A)->trigger(); }, measure);
    } else if (box.startsWith(QLatin1String("failure"))) {
        // What's new in a folder without the file: the starter says so in a message.
        QTemporaryDir empty;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(empty.path()));
        w.menus().action(Menus::Item::Whatsnew)->trigger();
        QTRY_VERIFY(failureMessage());
        if (box == QLatin1String("failure twice")) {
            const QSize first = failureMessage()->size();
            w.menus().action(Menus::Item::Whatsnew)->trigger();
            QTRY_VERIFY(failureMessage()->size().height() > first.height());
        }
        QDir::setCurrent(before);
        measure(failureMessage());
        failureMessage()->close();
    } else {
        whileModal([&] { w.options().open(); }, measure);
    }
    QVERIFY(!outer.isNull());
    const QRect over = onTheScreen ? left : w.frameGeometry();
    QVERIFY2(centreOffset(outer, over) <= 1,
             qPrintable(QStringLiteral("outer %1,%2 %3x%4 over %5,%6 %7x%8")
                            .arg(outer.x()).arg(outer.y()).arg(outer.width()).arg(outer.height())
                            .arg(over.x()).arg(over.y()).arg(over.width()).arg(over.height())));
}

QTEST_MAIN(tst_Monitors)
#include "tst_monitors.moc"
