// The calendar under the system's language: Qt's own texts (the about box's button, the
// context menus of the year box and the Options dialog's text boxes) follow it, the designed
// captions do not. CTest runs this under LANG=C, tr_TR.UTF-8 and ru_RU.UTF-8.

#include "../systemlanguage.h"
#include "calendarview.h"
#include "form1.h"
#include "options/frmoptions.h"
#include "options/optionshost.h"
#include "qttranslations.h"
#include "tst_form1_fixture.h"

#include <QAccessible>
#include <QAction>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

// Copies of the texts, taken while the box is open, so that they can be compared after it has
// closed.
struct AboutBox
{
    QString title;
    QString button;
    QString buttonName; // as a screen reader reads it
};

// Help > About through its shortcut, read while it is open, then closed with its button.
AboutBox openAboutBox(Form1 &window)
{
    AboutBox seen;
    // The timer's context object. Should F1 open nothing, it is destroyed on return and takes the
    // pending call with it, before the lambda could write to a "seen" that no longer exists. It is
    // declared after "seen" so that it goes first.
    QObject guard;
    // Queued before the key is pressed, because the modal box holds keyClick() up until it is
    // closed. The call is then delivered by the box's own event loop.
    QTimer::singleShot(0, &guard, [&seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The texts stay empty in that case, and the callers' comparisons fail.
        if (!box)
            return;
        QAbstractButton *ok = box->button(QMessageBox::Ok);
        const QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(ok);
        seen = {box->windowTitle(), ok->text(), reader ? reader->text(QAccessible::Name) : QString()};
        // Last, as it closes the box and lets keyClick() return.
        ok->click();
    });
    QTest::keyClick(&window, Qt::Key_F1);
    return seen;
}

} // namespace

class tst_QtTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void aboutBoxButton();
    void contextMenus_data();
    void contextMenus();
    void designedCaptions();
    void languageWithoutTranslation();
    void rightToLeftTranslationKeepsTheDesignedLayout();

private:
    // Gives the expected texts: qtText() is asked for a context and a source text, and
    // translated() tells whether they should differ from English.
    SystemLanguage m_language;
};

void tst_QtTranslations::initTestCase()
{
    // Holds the reason when the language cannot be tested here. Skipping in initTestCase() skips
    // the whole run.
    const QString unavailable = m_language.unavailable();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    // As the program's start does.
    const QTranslator *installed = QtTranslations::install();
    // Under LANG=C nothing is to be installed, so a null translator is the right result there.
    QCOMPARE(installed != nullptr, m_language.translated());
    if (m_language.translated()) {
        // Without these the checks below could not tell a translated text from English.
        QVERIFY(m_language.qtText("QAbstractSpinBox", "&Select All") != QLatin1String("&Select All"));
        QVERIFY(m_language.qtText("QWidgetTextControl", "Select All") != QLatin1String("Select All"));
    }
}

void tst_QtTranslations::aboutBoxButton()
{
    ActiveForm1Fixture f;
    const AboutBox seen = openAboutBox(f.window);
    const QString ok = m_language.qtText("QPlatformTheme", "OK");
    // The expected text comes from a lookup too, so for Turkish and for English it is pinned to a
    // fixed word. Otherwise a lookup that went wrong could agree with a button that is wrong in
    // the same way.
    if (m_language.locale.language() == QLocale::Turkish)
        QCOMPARE(ok, QStringLiteral("Tamam"));
    if (!m_language.translated())
        QCOMPARE(ok, QStringLiteral("OK"));
    QCOMPARE(seen.button, ok);
    // The screen reader's name has to follow the language like the visible text.
    QCOMPARE(seen.buttonName, ok);
    QCOMPARE(seen.title, QStringLiteral("About 'Calendar'"));
}

// Each row names a control, then the context and source text under which Qt looks up one entry of
// its menu.
void tst_QtTranslations::contextMenus_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("source");

    QTest::newRow("year box: Select All") << "yearSelector" << QByteArray("QAbstractSpinBox")
                                          << QByteArray("&Select All");
    QTest::newRow("year box: Step up") << "yearSelector" << QByteArray("QAbstractSpinBox")
                                       << QByteArray("&Step up");
    // The spin box's menu is that of its inner line edit with entries of its own added, so its
    // texts come from two contexts.
    QTest::newRow("year box: Copy") << "yearSelector" << QByteArray("QLineEdit")
                                    << QByteArray("&Copy");
    // This context spells the entry without an ampersand, and the source text must match to the
    // letter to be found.
    QTest::newRow("Options about text: Select All") << "Text1" << QByteArray("QWidgetTextControl")
                                                    << QByteArray("Select All");
    QTest::newRow("Options thanks text: Copy") << "Text2" << QByteArray("QWidgetTextControl")
                                               << QByteArray("&Copy");
}

void tst_QtTranslations::contextMenus()
{
    QFETCH(QString, control);
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, source);

    ActiveForm1Fixture f;
    QWidget *widget = nullptr;
    if (control == QLatin1String("yearSelector")) {
        widget = f.window.calendar()->findChild<QSpinBox *>(control);
    } else {
        frmOptions *dialog = f.window.options().dialog();
        QVERIFY(dialog);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // The texts' page, on view as a user sees it.
        dialog->findChild<QTabBar *>()->setCurrentIndex(2);
        widget = dialog->findChild<QTextEdit *>(control);
    }
    // A control that is missing or of another type gives null from findChild(), and is caught here
    // before its menu is asked for.
    QVERIFY(widget);
    const QStringList texts = contextMenuTexts(widget);
    const QString expected = m_language.qtText(context.constData(), source.constData());
    QVERIFY2(texts.contains(expected),
             qPrintable(QStringLiteral("no \"%1\" in the menu: %2").arg(expected, texts.join(" | "))));
    // The English text must also be gone. Under LANG=C it is the expected text itself, so the
    // check would contradict the one above.
    if (m_language.translated())
        QVERIFY2(!texts.contains(QString::fromUtf8(source)), qPrintable(texts.join(" | ")));
}

void tst_QtTranslations::designedCaptions()
{
    ActiveForm1Fixture f;
    QCOMPARE(f.window.windowTitle(), QStringLiteral("Orvane Calendar"));
    // Object name and caption. The captions are UTF-8, so they are read with fromUtf8() below; the
    // names are plain ASCII.
    const QList<std::pair<const char *, const char *>> items = {
        {"F", "&File"},       {"x", "&Exit"},          {"Language", "Lang./Язык/Dil"},
        {"English", "&English"}, {"Russian", "&Russian"}, {"Turkish", "&Turkish"},
        {"Options", "&Options..."}, {"H", "&Help"},     {"A", "&About"}};
    for (const auto &[name, caption] : items) {
        const auto *action = f.window.findChild<QAction *>(QLatin1String(name));
        // Checked before use, with the name as the message, since the loop would not otherwise
        // tell which item is missing.
        QVERIFY2(action, name);
        QCOMPARE(action->text(), QString::fromUtf8(caption));
    }
    // The shortcuts as the menus show them.
    QCOMPARE(f.window.findChild<QAction *>("Turkish")->shortcut().toString(QKeySequence::NativeText),
             QStringLiteral("Ctrl+T"));
    QCOMPARE(f.window.findChild<QAction *>("x")->shortcut().toString(QKeySequence::NativeText),
             QStringLiteral("F12"));

    // The Options dialog's caption, its own OK and Cancel, a tab and a frame.
    frmOptions *dialog = f.window.options().dialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Options"));
    QCOMPARE(dialog->findChild<QPushButton *>("cmdOK")->text(), QStringLiteral("OK"));
    QCOMPARE(dialog->findChild<QPushButton *>("cmdCancel")->text(), QStringLiteral("Cancel"));
    QCOMPARE(dialog->findChild<QTabBar *>()->tabText(0), QStringLiteral("&View"));
    QCOMPARE(dialog->findChild<QGroupBox *>("Frame1")->title(), QStringLiteral("Interface"));

    // A language switch writes its designed captions whatever the system's language.
    QTest::keyClick(&f.window, Qt::Key_T, Qt::ControlModifier);
    // Ctrl+T chose Turkish. The same window is used on, so the Ctrl+R below also shows a switch
    // from one chosen language to another.
    QCOMPARE(f.window.windowTitle(), QStringLiteral("Orvane Takvim"));
    QCOMPARE(f.window.findChild<QAction *>("A")->text(), QStringLiteral("&Proqram hakda"));
    QTest::keyClick(&f.window, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(f.window.windowTitle(), QStringLiteral("Орване календарь"));
    QCOMPARE(f.window.findChild<QAction *>("Whatsnew")->text(), QStringLiteral("О&бновления"));
}

void tst_QtTranslations::languageWithoutTranslation()
{
    // Qt has no Swahili: nothing is installed, and Qt's texts stay as they were.
    const QString before = QCoreApplication::translate("QPlatformTheme", "OK");
    // The locale is passed in, so this result does not depend on the language CTest runs the
    // program under.
    QCOMPARE(QtTranslations::install(QLocale(QLocale::Swahili, QLocale::Kenya)), nullptr);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), before);
    ActiveForm1Fixture f;
    // What initTestCase() installed is still in force, so the button follows the system's language
    // and not necessarily English.
    QCOMPARE(openAboutBox(f.window).button, m_language.qtText("QPlatformTheme", "OK"));
}

void tst_QtTranslations::rightToLeftTranslationKeepsTheDesignedLayout()
{
    // Owned here, because destroying a QTranslator also removes it from the application. A failed
    // check thus leaves no Hebrew texts to the tests that follow.
    std::unique_ptr<QTranslator> hebrew(QtTranslations::install(QLocale(QLocale::Hebrew)));
    if (!hebrew)
        QSKIP("Qt's Hebrew translation is not installed (Debian package qt6-translations-l10n)");
    // Qt takes its layout direction from this entry of a translation. The check proves that the
    // Hebrew one does ask for right to left, without which the next lines would show nothing.
    QCOMPARE(hebrew->translate("QGuiApplication", "QT_LAYOUT_DIRECTION"), QStringLiteral("RTL"));
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    ActiveForm1Fixture f;
    QVERIFY(!f.window.isRightToLeft());
    QVERIFY(!f.window.options().dialog()->isRightToLeft());
    // Qt's texts are Hebrew all the same.
    QCOMPARE(openAboutBox(f.window).button, hebrew->translate("QPlatformTheme", "OK"));
    // Removing a translator is a language change as well, at which Qt may set the direction anew,
    // so it is checked once more afterwards.
    hebrew.reset();
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
}

QTEST_MAIN(tst_QtTranslations)
#include "tst_qttranslations.moc"
