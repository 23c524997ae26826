/*
 * Drives one main window through a long pseudo-random session per seed and compares it with a
 * small model of what it should show. The test loop picks a kind of action, Run::act() performs
 * it, and Run::checkInvariants() then compares menus, layout and view with what Run remembers.
 * That memory is the last first day chosen and the settings expected from the last OK, so later
 * actions must leave both intact. Choices come from one seeded generator, so adding or reordering
 * a draw changes the rest of the session for the same seed.
 */
#include "calendarview.h"
#include "form1.h"
#include "menus.h"
#include "options/frmoptions.h"
#include "options/optionshost.h"
#include "tst_form1_fixture.h"
#include "twips.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

// Thousands of seeded user actions on the main window, with the invariants checked after
// every one: one language mark, one first-day mark agreeing with the view, the layout
// rules, and the view showing what the last OK applied.

using P = CalendarView::Property;
using Menus::Item;

namespace {

const Item LanguageItems[] = {Item::English, Item::Russian, Item::Turkish};
const Item DayItems[] = {Item::Mon, Item::Tue, Item::Wed, Item::Thu, Item::Fri, Item::Sat, Item::Sun};
// Parallel to DayItems: the view counts from Sunday as 1, so Wed at index 2 expects 4 and Sun at
// index 6 expects 1.
const qint16 DayValues[] = {2, 3, 4, 5, 6, 7, 1};
// Entry i is the colour expected from the button CB(1+i) for days and CB(11+i) for months, so the
// order must follow the dialog's buttons. For i = 3, CB4 and CB14 both stand for 0x0080FF.
const quint32 Swatches[] = {0x000000, 0xC0C0C0, 0x0000FF, 0x0080FF, 0x00FFFF,
                            0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, 0xFFFFFF};

int px(float twips)
{
    return Twips::toPixels(twips);
}

// What the view should hold after an OK, from what the dialog shows when OK is pressed.
struct Applied
{
    QVariant monthNameLength, dayNameLength, cellEffect, horizontal, vertical;
    QVariant monthColour, dayColour;
    bool dateSelectors = false;
};

class Run
{
public:
    explicit Run(quint32 seed)
        : m_random(seed)
    {
    }

    Form1 &window() { return m_window; }
    CalendarView &view() { return m_form1.view(); }

    void start()
    {
        // A failed QVERIFY returns from start() alone; the caller notices it through
        // currentTestFailed() after the first action.
        QVERIFY(m_form1.showActive());
    }

    // Gives 0 to n - 1, so bounded(3) can index an array of three.
    int bounded(int n) { return int(m_random.bounded(quint32(n))); }

    void act(int action)
    {
        switch (action) {
        case 0: { // a language, by its shortcut
            const Qt::Key keys[] = {Qt::Key_E, Qt::Key_R, Qt::Key_T};
            QTest::keyClick(&m_window, keys[bounded(3)], Qt::ControlModifier);
            break;
        }
        case 1: { // a first day, from the menu
            const int day = bounded(7);
            m_window.menus().action(DayItems[day])->trigger();
            m_chosenDay = day;
            break;
        }
        // Asks for 20 to 919 by 20 to 719 pixels. The small sizes are deliberate requests below
        // the minimum that checkInvariants() expects the window to hold.
        case 2: // a resize, either way
            m_window.resize(20 + bounded(900), 20 + bounded(700));
            break;
        case 3:
            m_window.showMinimized();
            // Lets the minimising be processed before the window is restored.
            QTest::qWait(1);
            m_window.showNormal();
            break;
        case 4: // commands that hand work to other programs
            QTest::keyClick(&m_window, Qt::Key_F3);
            m_window.menus().action(Item::UpDate)->trigger();
            break;
        case 5: // the about box, closed again
            // Queued before the key is sent, because the box is modal and keyClick() may not
            // return until something closes it. If no message box is active, the callback does
            // nothing.
            QTimer::singleShot(0, [] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                    box->accept();
            });
            QTest::keyClick(&m_window, Qt::Key_F1);
            break;
        default:
            options();
            break;
        }
    }

    void checkInvariants()
    {
        int languages = 0;
        for (Item item : LanguageItems)
            languages += m_window.menus().action(item)->isChecked();
        QCOMPARE(languages, 1);
        int marked = -1, days = 0;
        for (int i = 0; i < 7; ++i) {
            if (m_window.menus().action(DayItems[i])->isChecked()) {
                ++days;
                marked = i;
            }
        }
        QCOMPARE(days, 1);
        // Until a day has been picked from the menu there is nothing to compare with, so only the
        // count of marks is checked.
        if (m_chosenDay >= 0) {
            QCOMPARE(marked, m_chosenDay);
            QCOMPARE(view().get(P::FirstWeekday).toInt(), int(DayValues[marked]));
        }
        // A minimised window has no layout to measure; the marks and applied settings are still
        // checked.
        if (!m_window.isMinimized()) {
            const QSize outer = m_window.frameGeometry().size();
            QVERIFY(outer.width() >= Twips::toPixelsAtLeast(4000));
            QVERIFY(outer.height() >= Twips::toPixelsAtLeast(4000));
            // Placed for the designed frame around the client area below the menu bar: the
            // one with which the designed client area gives the designed view.
            const QSize client = m_window.centralWidget()->size();
            // At the designed client height of 3210 twips h is 4000, which leaves a view of 3000;
            // at the designed width of 5730 w is 5755, which leaves 5655. Any growth of the client
            // area goes to the view one for one.
            const float h = Twips::fromPixels(client.height()) + 3000 + 1000 - 3210;
            const float w = Twips::fromPixels(client.width()) + 5655 + 100 - 5730;
            QCOMPARE(view().size(), QSize(px(w - 100), px(h - 1000)));
            auto *notice = m_window.findChild<QLabel *>(QStringLiteral("Label1"));
            QCOMPARE(notice->y(), qMin(px(h - Twips::fromPixels(notice->width()) + 1400),
                                       client.height() - notice->height()));
        }
        // Repeated after every action, not just after an OK, so a resize, a language change or a
        // cancelled dialog that disturbs the settings is caught.
        if (m_applied)
            checkApplied(*m_applied);
        QVERIFY(!QApplication::activeModalWidget());
    }

    int optionsOpenings = 0, oks = 0;

private:
    template <class T>
    T *control(frmOptions *dialog, const char *name)
    {
        return dialog->findChild<T *>(QString::fromLatin1(name));
    }

    // Changes whose effect the dialog's visible state tells: the cell-effect boxes are
    // clicked only while "As cells" is selected, the grid boxes while "As grid" is.
    void changeSomething(frmOptions *d)
    {
        // As a user: bring the control's page on view with Ctrl+Tab, then click it.
        auto click = [d](QWidget *w) {
            // A control on a page out of view is disabled, so being enabled tells that its page
            // has come up. The limit of three keeps a control that stays disabled from looping for
            // ever.
            for (int i = 0; i < 3 && !w->isEnabled(); ++i)
                QTest::keyClick(d, Qt::Key_Tab, Qt::ControlModifier);
            // Near the left edge, where the indicator of a check box or radio button is; the
            // middle of a wide one can lie past its text and miss.
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
        };
        const bool cells = control<QRadioButton>(d, "Option5")->isChecked();
        const bool grid = control<QRadioButton>(d, "Option4")->isChecked();
        switch (bounded(8)) {
        case 0: click(control<QRadioButton>(d, bounded(2) ? "Option4" : "Option5")); break;
        case 1: if (grid) click(control<QCheckBox>(d, bounded(2) ? "Check1" : "Check2")); break;
        case 2: if (cells) click(control<QCheckBox>(d, bounded(2) ? "Check3" : "Check4")); break;
        case 3: click(control<QCheckBox>(d, "Check5")); break;
        // Set directly, so no popup list opens and the page need not be on view.
        case 4: control<QComboBox>(d, "Combo2")->setCurrentIndex(bounded(3)); break;
        case 5: control<QComboBox>(d, "Combo5")->setCurrentIndex(bounded(2)); break;
        case 6: {
            const int i = bounded(10);
            click(d->findChild<QWidget *>(QStringLiteral("CB%1").arg(1 + i)));
            m_dayColour = Swatches[i];
            break;
        }
        default: {
            const int i = bounded(10);
            click(d->findChild<QWidget *>(QStringLiteral("CB%1").arg(11 + i)));
            m_monthColour = Swatches[i];
            break;
        }
        }
    }

    // Must run before OK is clicked: it starts from the view's present settings and replaces those
    // that the dialog decides.
    Applied expectedFrom(frmOptions *d)
    {
        Applied a;
        a.monthNameLength = view().get(P::MonthNameLength);
        a.dayNameLength = view().get(P::DayNameLength);
        a.cellEffect = view().get(P::CellEffect);
        a.horizontal = view().get(P::HorizontalGrid);
        a.vertical = view().get(P::VerticalGrid);
        // An invalid colour means no swatch was clicked in this opening, so the view's colour
        // should stay.
        a.monthColour = m_monthColour.isValid() ? m_monthColour : view().get(P::MonthColor);
        a.dayColour = m_dayColour.isValid() ? m_dayColour : view().get(P::DayColor);
        const QString mon = control<QComboBox>(d, "Combo5")->currentText();
        if (mon == QLatin1String("Full")) a.monthNameLength = 2;
        if (mon == QLatin1String("Short")) a.monthNameLength = 0;
        // The position in the list is the expected value: Medium gives 1. Any other text gives -1
        // and keeps the view's value.
        const auto day = QStringList{"Short", "Medium", "Full"}.indexOf(control<QComboBox>(d, "Combo2")->currentText());
        if (day >= 0) a.dayNameLength = int(day);
        a.dateSelectors = control<QCheckBox>(d, "Check5")->isChecked();
        const bool h = control<QCheckBox>(d, "Check1")->isChecked();
        const bool v = control<QCheckBox>(d, "Check2")->isChecked();
        // Cells give effect 1, or 2 with Check3, and leave the grid lines alone. A grid needs at
        // least one line: with Option4 selected and both boxes clear, an earlier effect of 2 and
        // the earlier lines are expected to remain.
        if (control<QRadioButton>(d, "Option5")->isChecked()) {
            a.cellEffect = control<QCheckBox>(d, "Check3")->isChecked() ? 2 : 1;
        } else if (control<QRadioButton>(d, "Option4")->isChecked() && (h || v)) {
            a.cellEffect = 0;
            a.horizontal = h;
            a.vertical = v;
        }
        return a;
    }

    // Values are converted before comparing, since an expectation may hold a variant read from the
    // view or a plain number or bool set here.
    void checkApplied(const Applied &a)
    {
        QCOMPARE(view().get(P::MonthNameLength).toInt(), a.monthNameLength.toInt());
        QCOMPARE(view().get(P::DayNameLength).toInt(), a.dayNameLength.toInt());
        QCOMPARE(view().get(P::CellEffect).toInt(), a.cellEffect.toInt());
        QCOMPARE(view().get(P::HorizontalGrid).toBool(), a.horizontal.toBool());
        QCOMPARE(view().get(P::VerticalGrid).toBool(), a.vertical.toBool());
        QCOMPARE(view().get(P::DateSelectors).toBool(), a.dateSelectors);
        QCOMPARE(view().get(P::MonthColor).toUInt(), a.monthColour.toUInt());
        QCOMPARE(view().get(P::DayColor).toUInt(), a.dayColour.toUInt());
    }

    void options()
    {
        ++optionsOpenings;
        const int changes = bounded(12);
        const int ending = bounded(4); // OK, Cancel, Escape, the title-bar close
        const std::optional<Applied> before = m_applied;
        std::optional<Applied> expected;
        // Queued before the trigger, which is relied on to return only once the dialog has closed:
        // the callback uses this function's locals by reference, and expected is read straight
        // after.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<frmOptions *>(QApplication::activeModalWidget());
            if (!d)
                return;
            // Forgets swatches clicked in an earlier opening, which may have been cancelled.
            m_dayColour = QVariant();
            m_monthColour = QVariant();
            for (int i = 0; i < changes; ++i)
                changeSomething(d);
            if (ending == 0) {
                expected = expectedFrom(d);
                QTest::mouseClick(control<QWidget>(d, "cmdOK"), Qt::LeftButton);
            } else if (ending == 1) {
                QTest::mouseClick(control<QWidget>(d, "cmdCancel"), Qt::LeftButton);
            } else if (ending == 2) {
                QTest::keyClick(d, Qt::Key_Escape);
            } else {
                d->close();
            }
        });
        m_window.menus().action(Item::Options)->trigger();
        // Only an OK fills expected; after the other endings the previous expectation stays in
        // force.
        if (expected) {
            ++oks;
            m_applied = expected;
        }
    }

    QRandomGenerator m_random;
    Form1Fixture m_form1;
    // Refers into m_form1, so it must be declared after it.
    Form1 &m_window = m_form1.window;
    int m_chosenDay = -1;
    std::optional<Applied> m_applied;
    QVariant m_dayColour, m_monthColour;
};

} // namespace

class tst_Form1Random : public QObject
{
    Q_OBJECT

private slots:
    void randomActions_data();
    void randomActions();
};

void tst_Form1Random::randomActions_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 20261222u, 777u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void tst_Form1Random::randomActions()
{
    QFETCH(quint32, seed);
    Run run(seed);
    run.start();
    const int actions = 1500;
    for (int i = 0; i < actions; ++i) {
        // Options about one action in eight: each opening builds a whole dialog.
        const int kind = run.bounded(8) == 0 ? 6 : run.bounded(6);
        run.act(kind);
        run.checkInvariants();
        // A failed check only leaves checkInvariants(), so the loop has to stop here itself,
        // before later actions bury the first failure.
        if (QTest::currentTestFailed()) {
            qWarning("seed %u failed at action %d (kind %d)", seed, i, kind);
            return;
        }
    }
    qInfo("seed %u: %d actions, %d openings of the options dialog, %d applied by OK", seed,
          actions, run.optionsOpenings, run.oks);
}

QTEST_MAIN(tst_Form1Random)
#include "tst_form1_random.moc"
