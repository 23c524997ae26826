#include "tst_options_fixture.h"

#include "form1.h"
#include "tst_form1_fixture.h"
#include "menus.h"
#include "options/tabstrip.h"
#include "twips.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTimer>

#include <functional>
#include <memory>

// The dialog's lifetime, shown modal for real: the preload at start, the openings, the
// unloads, and the pending settings that outlive them.
class tst_OptionsLifetime : public QObject
{
    Q_OBJECT

private slots:
    void startUpPreloadsHidden();
    void mainWindowTakesHiddenDialogAlong();
    void firstOpeningIsThePreloadedDialog();
    void laterOpeningsLoadAnew();
    void unload_data();
    void unload();
    void pendingSettingsOutliveUnload();
    void cancelledChoicesAreNotApplied();
    void centred();
    void focusOnTheMainWindowGoesToTheDialog_data();
    void focusOnTheMainWindowGoesToTheDialog();
    void preloadFollowsTheFirstPaint();
    void inputBeforeTheFirstPaintWaitsForThePreload_data();
    void inputBeforeTheFirstPaintWaitsForThePreload();
};

namespace {

struct Opening
{
    QPointer<frmOptions> dialog; // the dialog that was showing
    bool modal = false;          // it was the application's modal window
    bool active = false;
    bool leftOpen = false;       // the steps did not close it
};

// Opens the dialog through `host` and runs `steps` on it while it shows modal; a dialog the
// steps leave open is cancelled, so that a failing test cannot hang.
Opening whileOpen(OptionsHost &host, const std::function<void(frmOptions *)> &steps)
{
    Opening opening;
    QTimer::singleShot(0, [&] {
        frmOptions *d = host.dialog();
        opening.dialog = d;
        opening.modal = d && QApplication::activeModalWidget() == d && d->isModal();
        opening.active = d && QTest::qWaitForWindowActive(d);
        if (d && opening.modal)
            steps(d);
        if (d && d->isVisible()) {
            opening.leftOpen = true;
            d->reject();
        }
    });
    host.open();
    return opening;
}

template <class T>
T *control(frmOptions *d, const char *name)
{
    T *w = d->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

void click(frmOptions *d, const char *name)
{
    clickControl(control<QWidget>(d, name));
}

void chooseTab(frmOptions *d, int tab)
{
    auto *strip = control<TabStrip>(d, "tbsOptions");
    QTest::mouseClick(strip->tabBar(), Qt::LeftButton, {}, strip->tabBar()->tabRect(tab - 1).center());
}

QPoint centredOn(const QScreen *screen, QSize outer)
{
    const QRect area = screen->geometry();
    const QPointF twips = frmOptions::centredPosition(
        QSizeF(Twips::fromPixels(area.width()), Twips::fromPixels(area.height())),
        QSizeF(Twips::fromPixels(outer.width()), Twips::fromPixels(outer.height())));
    return area.topLeft()
        + QPoint(Twips::toPixels(float(twips.x())), Twips::toPixels(float(twips.y())));
}

// The options dialogs that exist, found without asking a host, which would load one.
int loadedDialogs()
{
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        count += qobject_cast<frmOptions *>(w) != nullptr;
    return count;
}

// How many dialogs were loaded as each event of one type reached one object.
class LoadedAtEvent : public QObject
{
public:
    LoadedAtEvent(QObject *target, QEvent::Type type)
        : m_type(type)
    {
        target->installEventFilter(this);
    }
    QList<int> counts;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            counts.append(loadedDialogs());
        return false;
    }

private:
    QEvent::Type m_type;
};

bool pagesAsTab1(frmOptions *d)
{
    const int tops[3] = {Twips::toPixels(480), Twips::toPixels(600), Twips::toPixels(600)};
    for (int i = 0; i < 3; ++i) {
        auto *page = control<QWidget>(d, QStringLiteral("picOptions(%1)").arg(i).toLatin1());
        if (page->pos() != QPoint(Twips::toPixels(i == 0 ? 210 : -20000), tops[i])
            || page->isEnabled() != (i == 0))
            return false;
    }
    return control<TabStrip>(d, "tbsOptions")->selectedIndex() == 1;
}

} // namespace

void tst_OptionsLifetime::startUpPreloadsHidden()
{
    Form1Fixture f;
    Form1 &w = f.window;
    OptionsHost &host = w.options();
    QPointer<frmOptions> preloaded = host.dialog();
    QVERIFY(preloaded);
    QVERIFY(!preloaded->isVisible());
    QCOMPARE(preloaded->parentWidget(), nullptr); // no owner window
    QVERIFY(host.pending().TLang.isValid());      // its load ran

    QVERIFY(f.show());
    bool samePreloaded = false;
    const Opening opening = whileOpen(host, [&](frmOptions *d) {
        samePreloaded = d == preloaded.data();
        click(d, "cmdCancel");
    });
    QVERIFY(opening.modal);
    QVERIFY(!opening.leftOpen);
    QVERIFY(samePreloaded);
    QVERIFY(opening.dialog.isNull()); // unloaded by Cancel
    QVERIFY(preloaded.isNull());
    QCOMPARE(host.dialog(), nullptr);
}

void tst_OptionsLifetime::mainWindowTakesHiddenDialogAlong()
{
    auto f = std::make_unique<Form1Fixture>();
    QPointer<frmOptions> preloaded = f->window.options().dialog();
    QVERIFY(preloaded);
    f.reset();
    QVERIFY(preloaded.isNull());
}

void tst_OptionsLifetime::firstOpeningIsThePreloadedDialog()
{
    ViewSettings atStart; // Monday, flat cells with both grids
    OptionsFixture f(atStart);
    QPointer<frmOptions> preloaded = f.dialog();

    // The view changes after start-up, as the first-day menu would change it.
    ViewSettings changed = atStart;
    changed.firstWeekday = 3;
    changed.cellEffect = 1;
    configure(f.view, changed);

    QString firstDay;
    bool raisedShown = true;
    bool samePreloaded = false;
    const Opening opening = whileOpen(f.host, [&](frmOptions *d) {
        samePreloaded = d == preloaded.data();
        firstDay = control<QComboBox>(d, "Combo1")->currentText();
        raisedShown = control<QCheckBox>(d, "Check4")->isChecked();
        click(d, "cmdCancel");
    });
    QVERIFY(opening.modal);
    QVERIFY(opening.active);
    QVERIFY(samePreloaded);       // shown without a new load...
    QVERIFY(preloaded.isNull());  // ...and unloaded by Cancel
    QCOMPARE(firstDay, QStringLiteral("1 Monday")); // what start-up read
    QVERIFY(!raisedShown);
}

void tst_OptionsLifetime::laterOpeningsLoadAnew()
{
    OptionsFixture f;
    // First opening: wander to the About page, then Cancel.
    QSize frameExtra;
    whileOpen(f.host, [&](frmOptions *d) {
        chooseTab(d, 3);
        frameExtra = d->frameGeometry().size() - d->size();
        click(d, "cmdCancel");
    });

    ViewSettings changed;
    changed.firstWeekday = 1;
    changed.cellEffect = 2;
    configure(f.view, changed);

    QString firstDay;
    bool pressedShown = false, tab1Layout = false;
    QPoint position, expected;
    const Opening opening = whileOpen(f.host, [&](frmOptions *d) {
        firstDay = control<QComboBox>(d, "Combo1")->currentText();
        pressedShown = control<QCheckBox>(d, "Check3")->isChecked();
        tab1Layout = pagesAsTab1(d);
        position = d->pos();
        expected = centredOn(d->screen(), d->size() + frameExtra);
        click(d, "cmdCancel");
    });
    QVERIFY(opening.modal);
    QVERIFY(!opening.leftOpen);
    QCOMPARE(firstDay, QStringLiteral("7 Sunday"));
    QVERIFY(pressedShown);
    QVERIFY(tab1Layout);
    QCOMPARE(position, expected); // centred again
}

void tst_OptionsLifetime::unload_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("applied");
    QTest::newRow("OK") << QStringLiteral("OK") << true;
    QTest::newRow("Enter on OK") << QStringLiteral("Enter on OK") << true;
    QTest::newRow("Cancel") << QStringLiteral("Cancel") << false;
    QTest::newRow("Escape") << QStringLiteral("Escape") << false;
    QTest::newRow("title-bar close") << QStringLiteral("close") << false;
}

void tst_OptionsLifetime::unload()
{
    QFETCH(QString, how);
    QFETCH(bool, applied);
    ViewSettings before;
    before.dateSelectors = false;
    OptionsFixture f(before);
    QPointer<frmOptions> loaded = f.dialog();

    const Opening opening = whileOpen(f.host, [&](frmOptions *d) {
        click(d, "Check3");  // pressed cells
        click(d, "Check5");  // date selectors shown
        chooseTab(d, 2);
        click(d, "CB13");    // red month name
        if (how == QLatin1String("OK")) {
            click(d, "cmdOK");
        } else if (how == QLatin1String("Enter on OK")) {
            control<QWidget>(d, "cmdOK")->setFocus();
            pressKey(d, Qt::Key_Return);
        } else if (how == QLatin1String("Cancel")) {
            click(d, "cmdCancel");
        } else if (how == QLatin1String("Escape")) {
            pressKey(d, Qt::Key_Escape);
        } else {
            d->close();
        }
    });
    QVERIFY(opening.modal);
    QVERIFY(!opening.leftOpen);
    QVERIFY(loaded.isNull()); // unloaded in every way
    QCOMPARE(f.host.dialog(), nullptr);

    ViewSettings expected = before;
    if (applied) {
        expected.cellEffect = 2;
        expected.dateSelectors = true;
        expected.monthColor = 0x000000FF; // CB13 is in the month row
    }
    QCOMPARE(readBack(f.view), expected);
}

void tst_OptionsLifetime::pendingSettingsOutliveUnload()
{
    OptionsFixture f;
    whileOpen(f.host, [&](frmOptions *d) {
        chooseTab(d, 2);
        auto *daySize = control<QComboBox>(d, "Combo3");
        daySize->setFocus();
        for (int i = 0; i < 16; ++i)
            pressKey(d, Qt::Key_Down); // to "72"
        auto *monthSize = control<QComboBox>(d, "Combo6");
        monthSize->setFocus();
        pressKey(d, Qt::Key_Down);
        pressKey(d, Qt::Key_Down); // to "9"
        auto *firstDay = control<QComboBox>(d, "Combo1");
        firstDay->setFocus();
        pressKey(d, Qt::Key_End); // "7 Sunday"
        chooseTab(d, 1);
        click(d, "Option3");
        click(d, "cmdCancel");
    });
    QCOMPARE(f.host.dialog(), nullptr);
    const PendingSettings &p = f.pending();
    QCOMPARE(p.DaySize, QVariant(72.0));
    QCOMPARE(p.MonSize, QVariant(9.0));
    QCOMPARE(p.FirstDay, QVariant(QStringLiteral("7 Sunday")));
    QCOMPARE(p.TLang, QVariant::fromValue(qint16(3)));
    QVERIFY(!p.Lang.isValid()); // only OK accepts a language

    // The next load reads the view again but leaves what it does not set.
    QString sizeShown = QStringLiteral("unset");
    whileOpen(f.host, [&](frmOptions *d) {
        sizeShown = control<QComboBox>(d, "Combo3")->currentText();
        click(d, "cmdCancel");
    });
    QCOMPARE(sizeShown, QString()); // the list starts with no entry...
    QCOMPARE(p.DaySize, QVariant(72.0)); // ...the choice is still held
    QCOMPARE(p.MonSize, QVariant(9.0));
    QCOMPARE(p.FirstDay, QVariant(QStringLiteral("1 Monday")));
}

void tst_OptionsLifetime::cancelledChoicesAreNotApplied()
{
    // A view whose date selectors are hidden, with flat cells and no grid lines: the dialog
    // loads with nothing of these checked.
    ViewSettings plain;
    plain.dateSelectors = false;
    plain.horizontalGrid = plain.verticalGrid = false;
    OptionsFixture f(plain);

    whileOpen(f.host, [&](frmOptions *d) {
        click(d, "Check5"); // show the selectors
        click(d, "Check3"); // pressed cells
        click(d, "Option2"); // Russian captions
        click(d, "cmdCancel");
    });
    QCOMPARE(readBack(f.view), plain);

    // An OK in the next opening applies what that opening shows.
    bool selectorsShown = true, pressedShown = true;
    whileOpen(f.host, [&](frmOptions *d) {
        selectorsShown = control<QCheckBox>(d, "Check5")->isChecked();
        pressedShown = control<QCheckBox>(d, "Check3")->isChecked();
        click(d, "cmdOK");
    });
    QVERIFY(!selectorsShown);
    QVERIFY(!pressedShown);
    QCOMPARE(readBack(f.view), plain);
    QCOMPARE(f.pending().Lang, QVariant::fromValue(qint16(1)));
}

void tst_OptionsLifetime::centred()
{
    OptionsFixture f;
    frmOptions *d = f.dialog();
    QCOMPARE(d->pos(), centredOn(QGuiApplication::primaryScreen(), d->frameGeometry().size()));
}

// The window's first picture does not wait for the preload, which follows it unasked; the
// first opening is still that preloaded dialog, as start-up loaded it.
void tst_OptionsLifetime::focusOnTheMainWindowGoesToTheDialog_data()
{
    QTest::addColumn<bool>("minimizedFirst");
    QTest::newRow("while the dialog shows") << false;
    QTest::newRow("minimized, then given back") << true;
}

// A window manager may give the main window the focus while its modal dialog shows, or
// before it gives the dialog back; keys reach Qt's focus window, and the blocked main window
// would drop them, so the focus goes on to the dialog and Escape there closes it.
void tst_OptionsLifetime::focusOnTheMainWindowGoesToTheDialog()
{
    QFETCH(bool, minimizedFirst);
    Form1Fixture f;
    Form1 &w = f.window;
    QVERIFY(f.show());
    bool focusedDialog = false, closedByEscape = false;
    whileOpen(w.options(), [&](frmOptions *d) {
        if (minimizedFirst) {
            d->showMinimized();
            QTRY_VERIFY(w.isMinimized());
            w.showNormal();
        }
        w.windowHandle()->requestActivate();
        focusedDialog = QTest::qWaitFor([&] {
            return QGuiApplication::focusWindow() == d->windowHandle() && !d->isMinimized();
        });
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
        closedByEscape = QTest::qWaitFor([&] { return !d->isVisible(); }, 2000);
    });
    QVERIFY(focusedDialog);
    QVERIFY(closedByEscape);
}

void tst_OptionsLifetime::preloadFollowsTheFirstPaint()
{
    Form1Fixture f;
    Form1 &w = f.window;
    QCOMPARE(loadedDialogs(), 0);
    LoadedAtEvent atPaint(w.calendar(), QEvent::Paint);
    QVERIFY(f.show());
    QTRY_VERIFY(!atPaint.counts.isEmpty());
    QCOMPARE(atPaint.counts.first(), 0);
    // Queued behind what the window system said with the first picture, unasked.
    QTRY_COMPARE(loadedDialogs(), 1);
    QPointer<frmOptions> preloaded;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<frmOptions *>(top))
            preloaded = d;
    QVERIFY(!preloaded->isVisible());

    // The view changes after start, as the first-day menu would change it.
    w.calendar()->set(P::FirstWeekday, QVariant::fromValue(qint16(4)));
    bool samePreloaded = false;
    QString firstDay;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<frmOptions *>(QApplication::activeModalWidget());
        samePreloaded = d && d == preloaded.data();
        if (d)
            firstDay = control<QComboBox>(d, "Combo1")->currentText();
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close(); // never left open, whatever it is
    });
    w.menus().action(Menus::Item::Options)->trigger();
    QVERIFY(samePreloaded);                         // shown without a new load...
    QCOMPARE(firstDay, QStringLiteral("1 Monday")); // ...with what start-up read
    QVERIFY(preloaded.isNull());                    // and unloaded by its closing
}

void tst_OptionsLifetime::inputBeforeTheFirstPaintWaitsForThePreload_data()
{
    QTest::addColumn<bool>("shortcut");
    QTest::newRow("a key to the month view") << false;
    QTest::newRow("a menu shortcut") << true;
}

// Input that comes before the first paint is served, but only once the dialog is loaded:
// nothing the user does reaches either window before it is complete.
void tst_OptionsLifetime::inputBeforeTheFirstPaintWaitsForThePreload()
{
    QFETCH(bool, shortcut);
    Form1Fixture f;
    Form1 &w = f.window;
    const QDate today = Form1Fixture::Today;
    w.showCentred();
    QApplication::setActiveWindow(&w);
    if (w.windowHandle()->isExposed())
        QSKIP("this platform puts the window on screen before any input can come");
    QCOMPARE(loadedDialogs(), 0);

    QList<int> loadedWhenServed;
    LoadedAtEvent atKey(w.calendar(), QEvent::KeyPress);
    QAction *russian = w.menus().action(Menus::Item::Russian);
    connect(russian, &QAction::triggered, this, [&] { loadedWhenServed.append(loadedDialogs()); });
    if (shortcut) {
        QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(russian->isChecked()); // served, not lost
    } else {
        QTest::keyClick(w.calendar(), Qt::Key_Right);
        QCOMPARE(w.calendar()->get(P::Value).toDate(), today.addDays(1)); // served, not lost
        loadedWhenServed = atKey.counts;
    }
    QCOMPARE(loadedWhenServed, QList<int>{1});

    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(loadedDialogs(), 1); // the first paint loads no second one
}

QTEST_MAIN(tst_OptionsLifetime)
#include "tst_optionslifetime.moc"
