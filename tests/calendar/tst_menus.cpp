/*
 * Checks the calendar window's menus by driving them through triggered actions and key presses,
 * then reading back captions, check marks, calendar properties, message boxes and started
 * programs. Expected captions are held in lists that run parallel to one list of object names, so
 * a position means the same item in all of them. Tests with a _data partner run once per row of
 * its table. The tests that need a window build their own fixture, so no language or first-day
 * choice carries over from one to the next.
 */
#include "calendarview.h"
#include "form1.h"
#include "helpcommands.h"
#include "menus.h"
#include "tst_form1_fixture.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using Menus::Item;

namespace {

// The designed names, in the order of the captions listed below.
const QStringList Names = {
    "Form1", "F", "UpDate", "line1", "x", "view", "Language", "English", "Russian", "Turkish",
    "C", "Options", "First_Day", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun",
    "H", "Whatsnew", "line2", "A"};

// Entry i is the caption of Names[i], with the window title at index 0 and "-" standing for a
// separator: index 3 pairs "line1" with "-". An item added to or removed from the menus has to
// change at the same index in Names and in every caption list.
const QStringList Designed = {
    "Orvane Calendar", "&File", "&Update", "-", "&Exit", "&View", "Lang./Язык/Dil",
    "&English", "&Russian", "&Turkish", "&Configuration", "&Options...", "&1st day",
    "&Monday", "&Tuesday", "&Wednesday", "T&hursday", "&Friday", "S&aturday", "S&unday",
    "&Help", "&What's new", "-", "&About"};

// What a user sees after one switch from the start; differences from Designed are the
// switch's writes, the rest its "unchanged" items.
const QStringList AfterEnglish = {
    "Orvane Calendar", "&File", "Update", "-", "E&xit", "&View", "Lang./Язык/Dil",
    "&English", "&Russian", "Turkish", "&Configuration", "&Options...", "&1st day",
    "&Monday", "&Tuesday", "&Wednesday", "T&hursday", "&Friday", "S&aturday", "S&unday",
    "&Help", "&What's New", "-", "&About"};

// Apart from the two separators, only "&Options..." keeps its designed caption here.
const QStringList AfterRussian = {
    "Орване календарь", "&Файл", "Обновить", "-", "В&ыход", "Вид", "Язык/Lang./Dil",
    "&Англиский", "&Русский", "Турецкий", "&Настройки", "&Options...", "1ый день",
    "Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Субота", "Воскресенье",
    "&Справка", "О&бновления", "-", "&О программе"};

// This switch leaves "F", "x", "view" and "Options" alone, so their designed captions stand here
// only because no other language was chosen before.
const QStringList AfterTurkish = {
    "Orvane Takvim", "&File", "Yenile", "-", "&Exit", "&View", "Dil/Lang./Язык",
    "&Ingilizce", "&Rusca", "Tьrkce", "&Kurulush", "&Options...", "&Эдл път",
    "Pazartesi", "Salэ", "Зarsamba", "Persembe", "Cuma", "Cumartesi", "Pazar",
    "&Yardim", "&Yenilikler", "-", "&Proqram hakda"};

// Reads the captions in the order of Names, so the result can be compared directly with one of the
// lists above.
QStringList shownCaptions(const Form1 &w)
{
    QStringList captions{w.windowTitle()};
    // Starts at 1 because Names[0] is the window itself, whose title is already in the list.
    for (int i = 1; i < Names.size(); ++i) {
        auto *action = w.findChild<QAction *>(Names[i]);
        // A placeholder keeps the later entries at their own index, so a lost action shows up as
        // one wrong entry instead of shifting all that follow.
        if (!action)
            captions << QStringLiteral("<missing>");
        else
            captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return captions;
}

// Gives one digit per name, in the order of the names: "010" over Languages means that only
// Russian is checked. Each name must belong to an existing action, because the lookup result is
// used directly.
QString marks(const Form1 &w, const QStringList &names)
{
    QString result;
    for (const QString &name : names)
        result += w.findChild<QAction *>(name)->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return result;
}

const QStringList Languages = {"English", "Russian", "Turkish"};
// Monday comes first here, while the calendar's FirstWeekday counts from Sunday as 1. Monday is
// thus digit 0 and value 2, Saturday digit 5 and value 7, Sunday digit 6 and value 1.
const QStringList Days = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// Presses the shortcuts for a word of E, R and T, as a user would.
void pressLanguages(Form1 &w, const QString &keys)
{
    for (QChar key : keys) {
        // Any character other than E or R presses Ctrl+T.
        const Qt::Key k = key == 'E' ? Qt::Key_E : key == 'R' ? Qt::Key_R : Qt::Key_T;
        QTest::keyClick(&w, k, Qt::ControlModifier);
    }
}

} // namespace

// Qt Test finds the tests through the private slots and pairs them with their tables by the _data
// suffix, so a renamed test needs its table renamed too.
class tst_Menus : public QObject
{
    Q_OBJECT

private slots:
    void treeAsDesigned();
    void captions_data();
    void captions();
    void clickingTheMarkedLanguageKeepsItsMark();
    void firstDay_data();
    void firstDay();
    void aboutBox_data();
    void aboutBox();
    void aboutTextsEndEveryLine();
    void commandLines();
};

void tst_Menus::treeAsDesigned()
{
    ActiveForm1Fixture f;
    QCOMPARE(shownCaptions(f.window), Designed);
    QCOMPARE(marks(f.window, Languages), QStringLiteral("100"));
    QCOMPARE(marks(f.window, Days), QStringLiteral("1000000"));

    // The captions were looked up by name wherever the actions sit; this checks which menus are on
    // the bar, and in what order.
    const QList<QAction *> bar = f.window.menuBar()->actions();
    QStringList top;
    for (QAction *a : bar)
        top << a->objectName();
    QCOMPARE(top, QStringList({"F", "view", "C", "H"}));
    QVERIFY(f.window.findChild<QAction *>("line1")->isSeparator());
    QVERIFY(f.window.findChild<QAction *>("line2")->isSeparator());

    const QList<QPair<QString, QKeySequence>> shortcuts = {
        {"x", QKeySequence(Qt::Key_F12)},         {"English", QKeySequence("Ctrl+E")},
        {"Russian", QKeySequence("Ctrl+R")},      {"Turkish", QKeySequence("Ctrl+T")},
        {"Whatsnew", QKeySequence(Qt::Key_F3)},   {"A", QKeySequence(Qt::Key_F1)}};
    for (const auto &[name, keys] : shortcuts)
        QCOMPARE(f.window.findChild<QAction *>(name)->shortcut(), keys);
}

void tst_Menus::captions_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("languageMarks");

    // A switch writes only its own items, so what it skips keeps the previous language. English
    // does not write "view", which therefore stays Russian after R then E.
    QStringList russianThenEnglish = AfterEnglish;
    russianThenEnglish[Names.indexOf("view")] = "Вид";
    QStringList russianThenTurkish = AfterTurkish;
    russianThenTurkish[Names.indexOf("F")] = "&Файл";
    russianThenTurkish[Names.indexOf("x")] = "В&ыход";
    russianThenTurkish[Names.indexOf("view")] = "Вид";
    QStringList turkishThenRussian = AfterRussian; // Russian writes every item Turkish does

    QTest::newRow("English right after start") << "E" << AfterEnglish << "100";
    QTest::newRow("Russian") << "R" << AfterRussian << "010";
    QTest::newRow("Turkish from the start") << "T" << AfterTurkish << "001";
    QTest::newRow("Russian then English") << "RE" << russianThenEnglish << "100";
    QTest::newRow("Russian then Turkish") << "RT" << russianThenTurkish << "001";
    QTest::newRow("Turkish then Russian") << "TR" << turkishThenRussian << "010";
    QTest::newRow("Russian chosen twice") << "RR" << AfterRussian << "010";
    QTest::newRow("Turkish chosen twice") << "TT" << AfterTurkish << "001";
}

void tst_Menus::captions()
{
    QFETCH(QString, keys);
    QFETCH(QStringList, expected);
    QFETCH(QString, languageMarks);

    ActiveForm1Fixture f;
    // Moves the first day off Monday before any switch, so that a switch resetting it to the start
    // value would be noticed below.
    f.window.menus().action(Item::Thu)->trigger();
    pressLanguages(f.window, keys);

    QCOMPARE(shownCaptions(f.window), expected);
    QCOMPARE(marks(f.window, Languages), languageMarks);
    // A screen reader names a minimized window by its icon text.
    f.window.showMinimized();
    QVERIFY(f.window.isMinimized());
    QCOMPARE(QAccessible::queryAccessibleInterface(&f.window)->text(QAccessible::Name), expected.first());
    // No switch touches the first-day mark or the view.
    QCOMPARE(marks(f.window, Days), QStringLiteral("0001000"));
    // Thursday is 5 when Sunday is 1.
    QCOMPARE(f.window.calendar()->get(CalendarView::Property::FirstWeekday).toInt(), 5);
}

void tst_Menus::clickingTheMarkedLanguageKeepsItsMark()
{
    ActiveForm1Fixture f;
    // A click toggles a checkable action before its handler runs; the mark must stay on.
    f.window.menus().action(Item::English)->trigger();
    QCOMPARE(marks(f.window, Languages), QStringLiteral("100"));
    // English is marked from the start, but Russian needs two triggers: the first moves the mark
    // there, the second hits the item already marked.
    f.window.menus().action(Item::Russian)->trigger();
    f.window.menus().action(Item::Russian)->trigger();
    QCOMPARE(marks(f.window, Languages), QStringLiteral("010"));
}

void tst_Menus::firstDay_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<int>("firstWeekday");
    QTest::addColumn<QString>("dayMarks");

    QTest::newRow("Sunday writes 1") << QStringList{"Sun"} << 1 << "0000001";
    QTest::newRow("Saturday writes 7") << QStringList{"Sat"} << 7 << "0000010";
    QTest::newRow("Monday again") << QStringList{"Mon"} << 2 << "1000000";
    // Each choice replaces the one before, so only Friday, value 6, is left marked.
    QTest::newRow("Tuesday to Friday") << QStringList{"Tue", "Wed", "Thu", "Fri"} << 6 << "0000100";
    QTest::newRow("the marked day twice") << QStringList{"Wed", "Wed"} << 4 << "0010000";
    QTest::newRow("back and forth") << QStringList{"Sun", "Tue", "Sun"} << 1 << "0000001";
}

void tst_Menus::firstDay()
{
    QFETCH(QStringList, chosen);
    QFETCH(int, firstWeekday);
    QFETCH(QString, dayMarks);

    ActiveForm1Fixture f;
    for (const QString &day : chosen) {
        f.window.findChild<QAction *>(day)->trigger();
        // Switching after every choice shows that the day items still work once their captions
        // have changed; the lookup goes by object name, which the captions do not affect.
        pressLanguages(f.window, QStringLiteral("R"));
    }
    QCOMPARE(f.window.calendar()->get(CalendarView::Property::FirstWeekday).toInt(), firstWeekday);
    QCOMPARE(marks(f.window, Days), dayMarks);
    pressLanguages(f.window, QStringLiteral("TE"));
    QCOMPARE(marks(f.window, Days), dayMarks);
}

void tst_Menus::aboutBox_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("russianText");

    QTest::newRow("at start") << "" << "About 'Calendar'" << false;
    QTest::newRow("Russian") << "R" << "О программе 'Calendar'" << true;
    QTest::newRow("Turkish shows the English box") << "T" << "About 'Calendar'" << false;
    QTest::newRow("Russian then English") << "RE" << "About 'Calendar'" << false;
}

void tst_Menus::aboutBox()
{
    QFETCH(QString, keys);
    QFETCH(QString, title);
    QFETCH(bool, russianText);

    ActiveForm1Fixture f;
    pressLanguages(f.window, keys);

    QString seenTitle, seenText;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons seenButtons;
    // Must be queued before F1 is pressed. The box is modal, and the values are compared right
    // after the key press, so this has to run while the box is open and close it.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Without a box the values keep their defaults, and the comparisons below report the
        // failure.
        if (!box)
            return;
        seenTitle = box->windowTitle();
        seenText = box->text();
        seenIcon = box->icon();
        seenButtons = box->standardButtons();
        box->button(QMessageBox::Ok)->click();
    });
    QTest::keyClick(&f.window, Qt::Key_F1);

    QString expected = russianText ? HelpCommands::russianAboutText()
                                   : HelpCommands::englishAboutText();
    // The texts hold CR LF breaks, while the box is expected to hold plain line feeds.
    expected.replace("\r\n", "\n");
    QCOMPARE(seenTitle, title);
    QCOMPARE(seenText, expected);
    QCOMPARE(seenIcon, QMessageBox::Information);
    QCOMPARE(seenButtons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void tst_Menus::aboutTextsEndEveryLine()
{
    const QString english = HelpCommands::englishAboutText();
    const QString russian = HelpCommands::russianAboutText();
    QVERIFY(english.startsWith("Orvane Calendar 3.3\r\n"));
    QVERIFY(russian.contains("3.x\r\n"));
    // Each text ends with a break, so the number of breaks is also the number of lines: 10 in
    // English, 11 in Russian.
    QCOMPARE(english.count("\r\n"), 10);
    QCOMPARE(russian.count("\r\n"), 11);
    QVERIFY(english.endsWith("\r\n") && russian.endsWith("\r\n"));
    // Lines 4 and 7 of the English text, 4 and 8 of the Russian one, are empty.
    QCOMPARE(english.split("\r\n").at(3), QString());
    QCOMPARE(english.split("\r\n").at(6), QString());
    QCOMPARE(russian.split("\r\n").at(3), QString());
    QCOMPARE(russian.split("\r\n").at(7), QString());
    // No bare line feeds: every break is CR LF.
    QCOMPARE(english.count('\n'), english.count("\r\n"));
    QCOMPARE(russian.count('\n'), russian.count("\r\n"));
}

void tst_Menus::commandLines()
{
    QCOMPARE(HelpCommands::whatsNewCommandLine(3, 3), QStringLiteral("NotePad whatsn33.txt"));
    // The two numbers are joined without separator or padding, so 3 and 12 give "312".
    QCOMPARE(HelpCommands::whatsNewCommandLine(3, 12), QStringLiteral("NotePad whatsn312.txt"));

    ActiveForm1Fixture f;
    // Two presses must start the program twice; an earlier start does not suppress a later one.
    QTest::keyClick(&f.window, Qt::Key_F3);
    QTest::keyClick(&f.window, Qt::Key_F3);
    f.window.menus().action(Item::UpDate)->trigger();
    // Compared in order, with the window style of each start: the update page opens minimized, the
    // text file at normal size.
    const QList<QPair<QString, WindowStyle>> expected = {
        {"NotePad whatsn33.txt", WindowStyle::NormalWithFocus},
        {"NotePad whatsn33.txt", WindowStyle::NormalWithFocus},
        {"explorer https://orvane.example/calendar.html", WindowStyle::MinimizedWithFocus}};
    QCOMPARE(f.starter.started, expected);
}

// The class is defined in this source file, so the moc output has to be included here, after the
// class.
QTEST_MAIN(tst_Menus)
#include "tst_menus.moc"
