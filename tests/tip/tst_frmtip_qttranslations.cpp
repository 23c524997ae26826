// The tip window under the system's language: its own captions stay as designed, Qt's texts
// (the scroll bar's context menu of a long tip) follow the language. CTest runs this under
// LANG=C, tr_TR.UTF-8 and ru_RU.UTF-8.

#include "../systemlanguage.h"
#include "frmtip.h"
#include "qttranslations.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Both tests rest on initTestCase(): it installs the translations before a window exists, and a
// skip there skips the tests too. The language is asked of m_language, so one build serves each
// environment.
class tst_frmTipQtTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void designedCaptions();
    void scrollBarMenu();

private:
    // The window over a tips file of `tips`, shown.
    std::unique_ptr<frmTip> open(const QByteArray &tips);

    SystemLanguage m_language;
    QTemporaryDir m_dir;
};

void tst_frmTipQtTranslations::initTestCase()
{
    const QString unavailable = m_language.unavailable();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    // As the program's start does.
    QCOMPARE(QtTranslations::install() != nullptr, m_language.translated());
    // Guards scrollBarMenu(): were the translation equal to its source text, an untranslated menu
    // would pass there.
    if (m_language.translated())
        QVERIFY(m_language.qtText("QScrollBar", "Scroll here") != QLatin1String("Scroll here"));
    QVERIFY(m_dir.isValid());
}

std::unique_ptr<frmTip> tst_frmTipQtTranslations::open(const QByteArray &tips)
{
    // WriteOnly truncates, so each call replaces the tips of the call before. Failures only warn
    // because QVERIFY returns without a value, which this function cannot do.
    QFile file(m_dir.filePath(QString::fromLatin1(frmTip::FileName)));
    if (!file.open(QIODevice::WriteOnly) || file.write(tips) != tips.size())
        qWarning("could not write the tips file");
    file.close();
    // The function handed over answers 0 whatever number it gets, which keeps chance out of the
    // test.
    auto window = std::make_unique<frmTip>([](quint64) { return quint64(0); }, m_dir.path());
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("window not exposed");
    return window;
}

void tst_frmTipQtTranslations::designedCaptions()
{
    auto w = open("a tip\r\n");
    // Compared with fixed English literals rather than qtText(), so a translator that reached
    // these captions would fail here.
    QCOMPARE(w->windowTitle(), QStringLiteral("Tip of the Day"));
    QCOMPARE(w->findChild<QLabel *>("Label1")->text(), QStringLiteral("Did you know..."));
    QCOMPARE(w->findChild<QPushButton *>("cmdNextTip")->text(), QStringLiteral("&Next Tip"));
    QCOMPARE(w->findChild<QPushButton *>("cmdOK")->text(), QStringLiteral("&Close"));
}

void tst_frmTipQtTranslations::scrollBarMenu()
{
    // One line of 12390 characters and no terminator inside, hence a single tip, long enough to
    // need scrolling.
    QByteArray words;
    for (int i = 0; i < 1500; ++i)
        words += "word" + QByteArray::number(i) + ' ';
    auto w = open(words + "\r\n");
    QScrollBar *bar = w->findChild<QScrollArea *>("tipScroller")->verticalScrollBar();
    // A maximum of 0 would mean that the whole tip fits and there is nothing to scroll.
    QVERIFY(bar->maximum() > 0);
    const QStringList texts = contextMenuTexts(bar);
    for (const char *source : {"Scroll here", "Top", "Bottom"}) {
        const QString expected = m_language.qtText("QScrollBar", source);
        QVERIFY2(texts.contains(expected),
                 qPrintable(QStringLiteral("no \"%1\" in the menu: %2").arg(expected, texts.join(" | "))));
    }
}

QTEST_MAIN(tst_frmTipQtTranslations)
#include "tst_frmtip_qttranslations.moc"
