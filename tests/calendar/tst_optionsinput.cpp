#include "tst_options_fixture.h"

#include "options/tabstrip.h"

#include <QAccessible>
#include <QAbstractItemView>
#include <QAccessibleInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QMenu>
#include <QPointer>
#include <QTextEdit>
#include <QWindow>

// What a screen reader is told of the options dialog's lists and text boxes, and what a
// user's clicks and keys on its buttons do.
class tst_OptionsInput : public QObject
{
    Q_OBJECT

private slots:
    void listsAreNamedByTheirLabels_data();
    void listsAreNamedByTheirLabels();
    void aboutBoxesTellTheirState_data();
    void aboutBoxesTellTheirState();

    void reclickedOptionButtonRunsItsHandler_data();
    void reclickedOptionButtonRunsItsHandler();
    void enterAndSpacePressButtons_data();
    void enterAndSpacePressButtons();
    void clickAnywhereInTheDesignedRectangle_data();
    void clickAnywhereInTheDesignedRectangle();
    void tabLandsOnTheSelectedStyle_data();
    void tabLandsOnTheSelectedStyle();

    void escapeClosesAnOpenPopupOnly_data();
    void escapeClosesAnOpenPopupOnly();
    void ctrlTabGoesToAnOpenList();
};

namespace {

QAccessibleInterface *accessible(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    if (!iface)
        qFatal("no accessible interface for %s", qPrintable(w->objectName()));
    return iface;
}

void showPage(OptionsFixture &f, int tab)
{
    auto *strip = f.control<TabStrip>("tbsOptions");
    QTest::mouseClick(strip->tabBar(), Qt::LeftButton, {},
                      strip->tabBar()->tabRect(tab - 1).center());
}

// A key as the window system delivers it: to the open popup while there is one (it holds the
// keyboard), otherwise to the dialog's window, which hands it to the focused control.
void typeKey(QWidget *dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget *popup = QApplication::activePopupWidget();
    QTest::keyClick(popup ? popup->windowHandle() : dialog->windowHandle(), key, modifiers);
}

// Opens the list or the context menu of `control` (which has the focus) the way `how` says.
void openPopup(QWidget *dialog, QWidget *control, const QString &how)
{
    if (how == QLatin1String("click"))
        QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {},
                          control->mapTo(dialog, control->rect().center()));
    else if (how == QLatin1String("Alt+Down"))
        typeKey(dialog, Qt::Key_Down, Qt::AltModifier);
    else if (how == QLatin1String("F4"))
        typeKey(dialog, Qt::Key_F4);
    else if (how == QLatin1String("context menu")) {
        // What the X11 platform makes of the Menu key; the offscreen one makes nothing.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(4, 4), control->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(control, &menu);
    }
}

} // namespace

// ---- What a screen reader is told -------------------------------------------------------

void tst_OptionsInput::listsAreNamedByTheirLabels_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value"); // the entry the load chose, as the value

    QTest::newRow("first day") << "Combo1" << "First day:" << "1 Monday";
    QTest::newRow("day-name length") << "Combo2" << "Lenght:" << "Medium";
    QTest::newRow("day size") << "Combo3" << "Size:" << "";
    QTest::newRow("month-name length") << "Combo5" << "Lenght:" << "Full";
    QTest::newRow("month size") << "Combo6" << "Size:" << "";
}

void tst_OptionsInput::listsAreNamedByTheirLabels()
{
    QFETCH(QString, list);
    QFETCH(QString, label);
    QFETCH(QString, value);
    OptionsFixture f;
    QVERIFY(f.show());
    auto *combo = f.control<QComboBox>(list.toLatin1());
    QAccessibleInterface *iface = accessible(combo);
    QCOMPARE(iface->role(), QAccessible::ComboBox);
    QCOMPARE(iface->text(QAccessible::Name), label);
    QCOMPARE(iface->text(QAccessible::Value), value);
    // Screen readers read a closed list's entry from its text.
    QAccessibleTextInterface *text = iface->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), value);
    QVERIFY(!iface->state().editable);

    // The label says whom it labels, so a reader that follows relations agrees.
    const auto labels = iface->relations(QAccessible::Label);
    QVERIFY(!labels.isEmpty());
    QCOMPARE(labels.first().first->text(QAccessible::Name), label);

    // The entries stay reachable, and choosing one changes the value, not the name.
    QCOMPARE(iface->childCount(), 1);
    QCOMPARE(iface->child(0)->object(), combo->view());
    QCOMPARE(iface->indexOfChild(iface->child(0)), 0);
    combo->setCurrentIndex(1);
    QCOMPARE(iface->text(QAccessible::Name), label);
    QCOMPARE(iface->text(QAccessible::Value), combo->itemText(1));
    QCOMPARE(text->text(0, text->characterCount()), combo->itemText(1));
}

void tst_OptionsInput::aboutBoxesTellTheirState_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("name"); // its frame's caption
    QTest::newRow("About text") << "Text1" << "About";
    QTest::newRow("Thanks text") << "Text2" << "Thanks";
}

void tst_OptionsInput::aboutBoxesTellTheirState()
{
    QFETCH(QString, box);
    QFETCH(QString, name);
    OptionsFixture f;
    QVERIFY(f.show());
    showPage(f, 3);
    auto *edit = f.control<QTextEdit>(box.toLatin1());
    QAccessibleInterface *iface = accessible(edit);
    QCOMPARE(iface->text(QAccessible::Name), name);
    // Editable as designed, and said so: the state a screen reader hears is the one the
    // user meets at the keyboard.
    QVERIFY(!edit->isReadOnly());
    QAccessible::State state = iface->state();
    QVERIFY(!state.readOnly);
    QVERIFY(state.editable);
    QVERIFY(state.multiLine);
    QVERIFY(state.focusable);

    // Its text can still be read, line by line and from the caret.
    QAccessibleTextInterface *text = iface->textInterface();
    QVERIFY(text);
    const QString plain = edit->toPlainText();
    QCOMPARE(text->characterCount(), int(plain.size()));
    QCOMPARE(text->text(0, text->characterCount()), plain);
    QCOMPARE(iface->text(QAccessible::Value), plain);
    int start = -1, end = -1;
    const int secondLine = int(plain.indexOf(u'\n')) + 1;
    QCOMPARE(text->textAtOffset(secondLine, QAccessible::LineBoundary, &start, &end),
             plain.section(u'\n', 1, 1) + u'\n');
    QCOMPARE(start, secondLine);
    text->setCursorPosition(secondLine);
    QCOMPARE(text->cursorPosition(), secondLine);
    text->setSelection(0, 2, 5);
    QCOMPARE(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    QCOMPARE(QPair(start, end), QPair(2, 5));
    QCOMPARE(edit->textCursor().selectedText(), plain.mid(2, 3));
    QCOMPARE(text->offsetAtPoint(text->characterRect(secondLine).center()), secondLine);
}

// ---- Clicks and keys ---------------------------------------------------------------------

void tst_OptionsInput::reclickedOptionButtonRunsItsHandler_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QVariant>("calStyle"); // after As gird is selected again
    QTest::addColumn<qint32>("cellEffect"); // what OK then applies

    // A user's click runs the handler of the button already selected; code that sets the
    // value it already has runs nothing.
    QTest::newRow("mouse") << "mouse" << QVariant::fromValue(qint16(1)) << 0;
    QTest::newRow("Space") << "space" << QVariant::fromValue(qint16(1)) << 0;
    QTest::newRow("access key Alt+G") << "access key" << QVariant::fromValue(qint16(1)) << 0;
    QTest::newRow("set from code") << "code" << QVariant::fromValue(qint16(4)) << 2;
}

void tst_OptionsInput::reclickedOptionButtonRunsItsHandler()
{
    QFETCH(QString, how);
    QFETCH(QVariant, calStyle);
    QFETCH(qint32, cellEffect);
    // Flat cells with horizontal lines load "As gird" with Horizontal, CalStyle 1.
    ViewSettings settings;
    settings.verticalGrid = false;
    OptionsFixture f(settings);
    QVERIFY(f.show());
    auto *grid = f.control<QRadioButton>("Option4");
    QVERIFY(grid->isChecked());
    QCOMPARE(f.pending().CalStyle, QVariant::fromValue(qint16(1)));

    clickControl(f.control<QCheckBox>("Check3")); // Pressed
    QCOMPARE(f.pending().CalStyle, QVariant::fromValue(qint16(4)));

    if (how == QLatin1String("mouse")) {
        clickControl(grid);
    } else if (how == QLatin1String("space")) {
        grid->setFocus();
        pressKey(f.dialog(), Qt::Key_Space);
    } else if (how == QLatin1String("access key")) {
        QTest::keyClick(f.dialog()->windowHandle(), Qt::Key_G, Qt::AltModifier);
    } else {
        grid->setChecked(true);
    }
    QTRY_COMPARE_WITH_TIMEOUT(f.pending().CalStyle, calStyle, 2000); // an access key animates
    QVERIFY(grid->isChecked());

    f.control<QPushButton>("cmdOK")->click();
    QCOMPARE(f.view.get(P::CellEffect).toInt(), cellEffect);
    QCOMPARE(f.view.get(P::HorizontalGrid).toBool(), true);
    QCOMPARE(f.view.get(P::VerticalGrid).toBool(), false);
}

void tst_OptionsInput::enterAndSpacePressButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    const int none = Qt::NoModifier;
    const int keypad = Qt::KeypadModifier;
    for (const char *name : {"cmdOK", "cmdCancel", "CB4", "CB14"}) {
        const int tab = name[0] == 'C' && name[1] == 'B' ? 2 : 1;
        QTest::addRow("%s, Return", name) << name << tab << int(Qt::Key_Return) << none;
        QTest::addRow("%s, keypad Enter", name) << name << tab << int(Qt::Key_Enter) << keypad;
        QTest::addRow("%s, Space", name) << name << tab << int(Qt::Key_Space) << none;
    }
}

void tst_OptionsInput::enterAndSpacePressButtons()
{
    QFETCH(QString, button);
    QFETCH(int, tab);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    OptionsFixture f;
    QVERIFY(f.show());
    showPage(f, tab);
    auto *target = f.control<QAbstractButton>(button.toLatin1());
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    QSignalSpy clicked(target, &QAbstractButton::clicked);

    pressKey(f.dialog(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(clicked.size(), 1);
    if (button == QLatin1String("CB4"))
        QCOMPARE(f.pending().DayCol, QVariant::fromValue(qint32(0x000080FF)));
    else if (button == QLatin1String("CB14"))
        QCOMPARE(f.pending().MonCol, QVariant::fromValue(qint32(0x000080FF)));
    else
        QVERIFY(!f.dialog()->isVisible());
}

void tst_OptionsInput::clickAnywhereInTheDesignedRectangle_data()
{
    QTest::addColumn<QString>("control");
    for (const char *name : {"Check1", "Check2", "Check3", "Check4", "Check5", "Option2",
                             "Option3", "Option5"})
        QTest::newRow(name) << name;
}

void tst_OptionsInput::clickAnywhereInTheDesignedRectangle()
{
    QFETCH(QString, control);
    // Flat cells without lines: no grid box and no cell box checked, "As gird" selected.
    ViewSettings settings;
    settings.horizontalGrid = settings.verticalGrid = false;
    settings.dateSelectors = false;
    OptionsFixture f(settings);
    QVERIFY(f.show());
    auto *button = f.control<QAbstractButton>(control.toLatin1());
    QVERIFY(!button->isChecked());
    // The far corner of the designed rectangle, past the end of the caption.
    const QPoint corner(button->width() - 1, button->height() - 1);
    QVERIFY(!button->fontMetrics()
                 .boundingRect(button->text())
                 .translated(button->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4, 0)
                 .contains(corner));
    QTest::mouseClick(button, Qt::LeftButton, {}, corner);
    QVERIFY(button->isChecked());
}

void tst_OptionsInput::tabLandsOnTheSelectedStyle_data()
{
    QTest::addColumn<int>("cellEffect");
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QString>("lands");

    QTest::newRow("flat, Tab from the languages") << 0 << "Option1" << false << "Option4";
    QTest::newRow("raised, Tab from the languages") << 1 << "Option1" << false << "Option5";
    QTest::newRow("pressed, Shift+Tab from Horizontal") << 2 << "Check1" << true << "Option5";
    QTest::newRow("flat, Shift+Tab from Horizontal") << 0 << "Check1" << true << "Option4";
}

void tst_OptionsInput::tabLandsOnTheSelectedStyle()
{
    QFETCH(int, cellEffect);
    QFETCH(QString, from);
    QFETCH(bool, backwards);
    QFETCH(QString, lands);
    ViewSettings settings;
    settings.cellEffect = cellEffect;
    OptionsFixture f(settings);
    QVERIFY(f.show());
    f.control<QWidget>(from.toLatin1())->setFocus();
    if (backwards)
        pressKey(f.dialog(), Qt::Key_Backtab, Qt::ShiftModifier);
    else
        pressKey(f.dialog(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.control<QWidget>(lands.toLatin1()));

    // After the user selects the other style, Tab finds that one.
    auto *other = f.control<QRadioButton>(lands == QLatin1String("Option4") ? "Option5"
                                                                            : "Option4");
    clickControl(other);
    f.control<QWidget>("Option1")->setFocus();
    pressKey(f.dialog(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), other);
}

// ---- Keys while a list or menu is open ---------------------------------------------------

void tst_OptionsInput::escapeClosesAnOpenPopupOnly_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("ending"); // what ends the dialog once the popup is closed

    const char *lists[] = {"Combo1", "Combo2", "Combo3", "Combo5", "Combo6"};
    for (const char *list : lists)
        for (const char *opening : {"click", "Alt+Down", "F4"})
            for (const char *ending : {"OK", "Escape"})
                QTest::addRow("%s opened by %s, then %s", list, opening, ending)
                    << 2 << list << opening << ending;
    for (const char *box : {"Text1", "Text2"})
        for (const char *ending : {"OK", "Escape"})
            QTest::addRow("%s's context menu, then %s", box, ending) << 3 << box << "context menu" << ending;
}

void tst_OptionsInput::escapeClosesAnOpenPopupOnly()
{
    // Escape goes to what is on top: an open list or menu closes and the dialog keeps every
    // choice made in it; only with nothing open does Escape press Cancel.
    QFETCH(int, page);
    QFETCH(QString, control);
    QFETCH(QString, opening);
    QFETCH(QString, ending);
    ViewSettings settings;
    settings.dateSelectors = false;

    // The choices: the date selectors, then on the control's page its list's next entry; the
    // control keeps the focus.
    const auto choose = [&](OptionsFixture &fixture) {
        clickControl(fixture.control<QWidget>("Check5"));
        showPage(fixture, page);
        auto *chosenControl = fixture.control<QWidget>(control.toLatin1());
        chosenControl->setFocus();
        if (qobject_cast<QComboBox *>(chosenControl))
            typeKey(fixture.dialog(), Qt::Key_Down); // a closed list takes its next entry
        return chosenControl;
    };

    // The same choices in a dialog where no popup opens: what OK must apply.
    OptionsFixture plain(settings);
    QVERIFY(plain.show());
    choose(plain);
    QTest::mouseClick(plain.control<QPushButton>("cmdOK"), Qt::LeftButton);
    const ViewSettings chosen = readBack(plain.view);
    QVERIFY(!(chosen == settings));

    OptionsFixture f(settings);
    QVERIFY(f.show());
    QWidget *w = choose(f);
    auto *list = qobject_cast<QComboBox *>(w);
    const int entry = list ? list->currentIndex() : -1;

    for (int round = 0; round < 2; ++round) { // opens and closes again alike
        openPopup(f.dialog(), w, opening);
        const QPointer<QWidget> popup = QApplication::activePopupWidget(); // a menu deletes itself
        QVERIFY2(popup, "nothing opened");
        QVERIFY(list ? popup->isAncestorOf(list->view()) || popup == list->view()->window()
                     : qobject_cast<QMenu *>(popup) != nullptr);
        typeKey(f.dialog(), Qt::Key_Escape);
        QTRY_VERIFY(!popup || !popup->isVisible());
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY2(f.dialog()->isVisible(), "Escape closed the dialog under the popup");
        QCOMPARE(f.dialog()->result(), 0);
        if (list)
            QCOMPARE(list->currentIndex(), entry);
        QCOMPARE(f.dialog()->focusWidget(), w); // the control keeps the dialog's focus
    }

    if (ending == QLatin1String("OK")) {
        QTest::mouseClick(f.control<QPushButton>("cmdOK"), Qt::LeftButton);
        QCOMPARE(f.dialog()->result(), int(QDialog::Accepted));
        QCOMPARE(readBack(f.view), chosen);
    } else {
        typeKey(f.dialog(), Qt::Key_Escape); // nothing open now: Cancel
        QVERIFY(!f.dialog()->isVisible());
        QCOMPARE(f.dialog()->result(), int(QDialog::Rejected));
        QCOMPARE(readBack(f.view), settings);
    }
}

void tst_OptionsInput::ctrlTabGoesToAnOpenList()
{
    // The page under an open list stays; once it is closed, Ctrl+Tab switches pages again.
    OptionsFixture f;
    QVERIFY(f.show());
    showPage(f, 2);
    auto *list = f.control<QComboBox>("Combo1");
    list->setFocus();
    typeKey(f.dialog(), Qt::Key_Down, Qt::AltModifier);
    QWidget *popup = QApplication::activePopupWidget();
    QVERIFY(popup);
    auto *strip = f.control<TabStrip>("tbsOptions");
    typeKey(f.dialog(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(strip->selectedIndex(), 2);
    if (QApplication::activePopupWidget())
        typeKey(f.dialog(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(f.dialog()->isVisible());
    typeKey(f.dialog(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(strip->selectedIndex(), 3);
}

QTEST_MAIN(tst_OptionsInput)
#include "tst_optionsinput.moc"
