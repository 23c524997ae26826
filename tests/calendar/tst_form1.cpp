#include "calendarview.h"
#include "form1.h"
#include "helpcommands.h"
#include "images.h"
#include "options/frmoptions.h"
#include "options/optionshost.h"
#include "tst_form1_fixture.h"
#include "twips.h"

#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QStyleFactory>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>

using P = CalendarView::Property;

class tst_Form1 : public QObject
{
    Q_OBJECT

private slots:
    void loadStepSetsToday();
    void startsCentred();
    void layout_data();
    void layout();
    void minimizedWindowIsLeftAlone();
    void noticeTopFollowsItsWidth();
    void hiddenTextsHoldTheAboutTexts();
    void designedFontsNameInstalledFaces();
    void styleGivesTheMenuBarItsOwnIcon();
    void escapeInTheMonthListClosesItOnly();
};

namespace {
// Asks for an outer size, as a drag of the frame would.
void resizeOuter(Form1 &w, QSize outer)
{
    const QSize frame = w.frameGeometry().size() - w.size();
    w.resize(outer - frame);
}

int px(float twips)
{
    return Twips::toPixels(twips);
}

// The outer size the view and the notice are placed for: the client area below the menu bar
// in the frame with which the designed client area (5730 x 3210) gives the designed view
// (5655 x 3000) by the rules width - 100 and height - 1000, whatever frame the window has.
QSizeF layoutOuterTwips(const Form1 &w)
{
    const QSize client = w.centralWidget()->size();
    return {Twips::fromPixels(client.width()) + 5655 + 100 - 5730,
            Twips::fromPixels(client.height()) + 3000 + 1000 - 3210};
}

// The view and the notice lie whole in the client area below the menu bar.
bool wholeInClient(const Form1 &w, const QWidget *notice)
{
    const QRect client = w.centralWidget()->rect();
    return client.contains(w.calendar()->geometry()) && client.contains(notice->geometry());
}
} // namespace

void tst_Form1::loadStepSetsToday()
{
    Form1Fixture f;
    Form1 &w = f.window;
    QCOMPARE(w.calendar()->get(P::Value).toDate(), Form1Fixture::Today);
    QCOMPARE(w.calendar()->objectName(), QStringLiteral("Calendar1"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Orvane Calendar"));
}

void tst_Form1::startsCentred()
{
    ShownForm1Fixture f;
    Form1 *const w = &f.window;
    const QRect screen = w->screen()->geometry();
    const QRect outer = w->frameGeometry();
    QVERIFY(qAbs(outer.center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(outer.center().y() - screen.center().y()) <= 1);
}

void tst_Form1::layout_data()
{
    QTest::addColumn<QSize>("asked");     // outer size asked for, in pixels
    QTest::addColumn<QSize>("expected");  // outer size after the layout

    const int min = Twips::toPixelsAtLeast(4000); // 267: 4005 twips, the first at or over 4000
    QTest::newRow("both below the minimum") << QSize(100, 100) << QSize(min, min);
    QTest::newRow("height below, width above") << QSize(500, 150) << QSize(500, min);
    QTest::newRow("width below, height above") << QSize(150, 500) << QSize(min, 500);
    QTest::newRow("exactly at the minimum") << QSize(min, min) << QSize(min, min);
    QTest::newRow("one pixel under the minimum") << QSize(min - 1, min - 1) << QSize(min, min);
    QTest::newRow("well above") << QSize(800, 600) << QSize(800, 600);
}

void tst_Form1::layout()
{
    QFETCH(QSize, asked);
    QFETCH(QSize, expected);
    ShownForm1Fixture f;
    Form1 *const w = &f.window;

    resizeOuter(*w, asked);
    QTRY_COMPARE(w->frameGeometry().size(), expected);

    const QSizeF outer = layoutOuterTwips(*w);
    QCOMPARE(w->calendar()->height(), px(float(outer.height()) - 1000));
    QCOMPARE(w->calendar()->width(), px(float(outer.width()) - 100));
    QCOMPARE(w->calendar()->pos(), QPoint(0, 0));
    auto *notice = w->findChild<QLabel *>(QStringLiteral("Label1"));
    QVERIFY(notice);
    const int ruled = px(float(outer.height()) - Twips::fromPixels(notice->width()) + 1400);
    QCOMPARE(notice->y(), qMin(ruled, w->centralWidget()->height() - notice->height()));
    QCOMPARE(notice->x(), px(120));
    QVERIFY(wholeInClient(*w, notice));
}

void tst_Form1::minimizedWindowIsLeftAlone()
{
    ShownForm1Fixture f;
    Form1 *const w = &f.window;
    w->resize(600, 400);
    QTRY_COMPARE(w->calendar()->width(), px(float(layoutOuterTwips(*w).width()) - 100));
    const QSize viewBefore = w->calendar()->size();

    w->showMinimized();
    QTRY_VERIFY(w->isMinimized());
    QCOMPARE(w->calendar()->size(), viewBefore);

    w->showNormal();
    w->resize(700, 500);
    QTRY_COMPARE(w->calendar()->size(), QSize(px(float(layoutOuterTwips(*w).width()) - 100),
                                              px(float(layoutOuterTwips(*w).height()) - 1000)));

    w->showMaximized();
    QTRY_VERIFY(w->isMaximized());
    QTRY_COMPARE(w->calendar()->size(), QSize(px(float(layoutOuterTwips(*w).width()) - 100),
                                              px(float(layoutOuterTwips(*w).height()) - 1000)));
}

void tst_Form1::noticeTopFollowsItsWidth()
{
    ShownForm1Fixture f;
    Form1 *const w = &f.window;
    auto *notice = w->findChild<QLabel *>(QStringLiteral("Label1"));
    QVERIFY(notice);

    const auto outerHeight = [&] { return float(layoutOuterTwips(*w).height()); };
    // A 2340-twip label sits 940 twips above the outer bottom edge: one 150 twips high ends
    // on the client's bottom edge.
    notice->resize(px(2340), px(150));
    w->resize(500, 400);
    QTRY_COMPARE(notice->y(), px(outerHeight() - 940));
    QCOMPARE(notice->geometry().bottom(), w->centralWidget()->height() - 1);

    // A wider label moves up by the difference.
    notice->resize(px(3000), px(150));
    w->resize(500, 420);
    QTRY_COMPARE(notice->y(), px(outerHeight() - 1600));

    // A taller one still shows its last line whole.
    notice->resize(px(2340), px(300));
    w->resize(500, 440);
    QTRY_COMPARE(notice->y(), w->centralWidget()->height() - px(300));
}

void tst_Form1::hiddenTextsHoldTheAboutTexts()
{
    Form1Fixture f;
    Form1 &w = f.window;
    const struct { const char *name; QString text; } boxes[] = {
        {"Text1", HelpCommands::englishAboutText()},
        {"Text2", HelpCommands::russianAboutText()},
    };
    for (const auto &box : boxes) {
        auto *text = w.findChild<QPlainTextEdit *>(QLatin1String(box.name));
        QVERIFY2(text, box.name);
        // A text box shows each CR LF as one line break.
        QCOMPARE(text->toPlainText(),
                 QString(box.text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        QVERIFY(text->isHidden());
        QVERIFY(!text->isEnabled());
    }
}

// Each designed font asks for a face that is installed, so that Qt finds it at once instead
// of searching every face for a fallback; the sizes stay as designed.
void tst_Form1::designedFontsNameInstalledFaces()
{
    Form1Fixture f;
    Form1 &w = f.window;
    const QFont view = w.calendar()->font();
    const QFont notice = w.findChild<QLabel *>(QStringLiteral("Label1"))->font();
    const QFont dialog = w.options().dialog()->font();
    for (const QFont &font : {view, notice, dialog})
        QCOMPARE(QFontInfo(font).family(), font.family());
    QVERIFY(QFontInfo(view).fixedPitch());
    QCOMPARE(view.pointSizeF(), 9.75);
    QCOMPARE(view.weight(), QFont::Normal);
    QCOMPARE(notice.pointSizeF(), 7.5);
    QCOMPARE(dialog.pixelSize(), 11);
}

// The program's style reads the menu bar's overflow icon itself, by its format; it must be
// the icon the style would have given, in every size, and leave the mirrored one to it.
void tst_Form1::styleGivesTheMenuBarItsOwnIcon()
{
    Images::KnownFormatStyle style;
    std::unique_ptr<QStyle> plain(QStyleFactory::create(style.baseStyle()->name()));
    QVERIFY(plain);
    const auto chevron = QStyle::SP_ToolBarHorizontalExtensionButton;
    const QIcon ours = style.standardIcon(chevron);
    const QIcon theirs = plain->standardIcon(chevron);
    QVERIFY(!ours.isNull());
    QCOMPARE(ours.availableSizes(), theirs.availableSizes());
    for (const QSize &size : theirs.availableSizes())
        QCOMPARE(ours.pixmap(size).toImage(), theirs.pixmap(size).toImage());

    QStyleOption rightToLeft;
    rightToLeft.direction = Qt::RightToLeft;
    QCOMPARE(style.standardIcon(chevron, &rightToLeft).pixmap(16).toImage(),
             plain->standardIcon(chevron, &rightToLeft).pixmap(16).toImage());
}

void tst_Form1::escapeInTheMonthListClosesItOnly()
{
    // The open list takes Escape: it closes, the month stays and the window goes on.
    ShownForm1Fixture f;
    Form1 *const w = &f.window;
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto *month = w->findChild<QComboBox *>(QStringLiteral("monthList"));
    QVERIFY(month && month->isVisible());
    month->setFocus();
    QTest::keyClick(w->windowHandle(), Qt::Key_Down, Qt::AltModifier);
    const QPointer<QWidget> popup = QApplication::activePopupWidget();
    QVERIFY(popup);
    QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!popup->isVisible());
    QVERIFY(w->isVisible());
    QCOMPARE(month->currentIndex(), Form1Fixture::Today.month() - 1);
    QCOMPARE(w->findChild<CalendarView *>()->get(P::Value).toDate(), Form1Fixture::Today);
}

QTEST_MAIN(tst_Form1)
#include "tst_form1.moc"
