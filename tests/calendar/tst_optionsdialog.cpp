/*
 * Drives the options dialog with clicks, keys and direct changes to its pending settings, and
 * compares the outcome with fixed tables. Each test builds its own OptionsFixture, whose
 * constructor sets up the view and preloads the dialog, so every row starts from a fresh load.
 * Input is recorded in PendingSettings, OK carries it over to the CalendarView, and readBack()
 * turns the view into a ViewSettings to compare. Tests that send clicks or keys call show() first,
 * because focus needs an active window. Pages are moved and disabled rather than hidden, so page
 * checks compare positions and enabled states.
 */
#include "tst_options_fixture.h"
#include "../darkdesktop.h"

#include "buildsettings.h"
#include "options/optionswidgets.h"
#include "options/tabstrip.h"
#include "twips.h"
#include "units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QWindow>

#include <functional>

// The options dialog on its own: its form, the handlers that record pending settings, the
// load, OK, and the keys.
class tst_OptionsDialog : public QObject
{
    Q_OBJECT

private slots:
    void window();
    void designedPlaces_data();
    void designedPlaces();
    void captions_data();
    void captions();
    void tabs();
    void lists();
    void aboutPage();
    void swatches_data();
    void swatches();
    void readsOnEitherDesktop_data();
    void readsOnEitherDesktop();

    void pagesAtLoad();
    void pageSwitch_data();
    void pageSwitch();
    void ctrlTabCycles();
    void ctrlTabFromAnyPage_data();
    void ctrlTabFromAnyPage();
    void otherTabKeysSwitchNothing_data();
    void otherTabKeysSwitchNothing();
    void plainTabMovesFocus();
    void keysThroughTheWindow();
    void enterPressesOkOnlyWithFocus_data();
    void enterPressesOkOnlyWithFocus();
    void escapeCancels();
    void contactLink();

    void stateTable_data();
    void stateTable();
    void languageButtons_data();
    void languageButtons();
    void dateSelectorBox();
    void listChoices_data();
    void listChoices();

    void load_data();
    void load();
    void loadColours();

    void okCellStyle_data();
    void okCellStyle();
    void okDateSelectors_data();
    void okDateSelectors();
    void okNameLengths_data();
    void okNameLengths();
    void okColours_data();
    void okColours();
    void okAcceptsLanguage_data();
    void okAcceptsLanguage();

    void randomActions_data();
    void randomActions();
};

namespace {

// Turns designed twips into the whole pixels a widget can have. For example 480 twips come to 32
// pixels, the size aboutPage() expects of the pictures, which is 15 twips to the pixel.
int px(float twips)
{
    return Twips::toPixels(twips);
}

// Used for literals that may hold letters outside ASCII, as the Russian captions do.
QString fromUtf8(const char *s)
{
    return QString::fromUtf8(s);
}

// What a page switch changes, for all three pages at once: index 0 is picOptions(0), the page of
// tab 1. Visibility is left out because it stays the same. The defaulted comparison lets QCOMPARE
// take two layouts whole.
struct PageLayout
{
    QPoint pos[3];
    bool enabled[3];

    bool operator==(const PageLayout &) const = default;
};

PageLayout layoutOf(const OptionsFixture &f)
{
    PageLayout layout{};
    for (int i = 0; i < 3; ++i) {
        // The byte array made here lives until the end of the statement, long enough for control()
        // to read the name. A missing page ends the run there with qFatal, so the pointer needs no
        // check.
        auto *page = f.control<QWidget>(QStringLiteral("picOptions(%1)").arg(i).toLatin1());
        layout.pos[i] = page->pos();
        layout.enabled[i] = page->isEnabled();
    }
    return layout;
}

// The layout a switch to `tab` gives: its page 90 twips right of its designed place.
PageLayout switchedTo(int tab)
{
    // The tops never change with the tab; only left and enabled do. For tab 2, page 1 lies at 210
    // twips, which is 120 + 90 or 14 pixels, and is enabled, while pages 0 and 2 lie far left at
    // -20000 twips and are disabled.
    const int tops[3] = {px(480), px(600), px(600)};
    PageLayout layout{};
    for (int i = 0; i < 3; ++i) {
        const bool shown = i == tab - 1;
        layout.pos[i] = QPoint(px(shown ? 210 : -20000), tops[i]);
        layout.enabled[i] = shown;
    }
    return layout;
}

// Takes the tab counted from 1 as TabStrip does, while tabRect() counts from 0. The click goes to
// the bar inside the strip. Clicking the selected tab is no change, so a test that needs a switch
// must start from another tab.
void clickTab(OptionsFixture &f, int tab)
{
    auto *strip = f.control<TabStrip>("tbsOptions");
    QTest::mouseClick(strip->tabBar(), Qt::LeftButton, {},
                      strip->tabBar()->tabRect(tab - 1).center());
}

// A bare literal such as 3 would make a QVariant of type int, which comparePending() rejects where
// a qint16 is due. Table rows therefore build their expected values through this helper.
QVariant int16(qint16 v)
{
    return QVariant::fromValue(v);
}

// Does the same for colours, which are held as qint32.
QVariant int32(qint32 v)
{
    return QVariant::fromValue(v);
}

// A pending value and the kind it must be held as.
void comparePending(const QVariant &actual, const QVariant &expected, const char *what)
{
    // QVariant's own comparison converts between number types, so an int 1 equals a qint16 1; the
    // type ids are compared as well to tell them apart. Two empty variants match, which lets a row
    // expect "nothing recorded". On failure QVERIFY2 leaves this helper only: the test is marked
    // failed, but the calling function runs on.
    QVERIFY2(actual == expected && actual.typeId() == expected.typeId(),
             qPrintable(QStringLiteral("%1: %2 (%3), expected %4 (%5)")
                            .arg(QLatin1String(what), actual.toString(),
                                 QLatin1String(actual.typeName()), expected.toString(),
                                 QLatin1String(expected.typeName()))));
}

} // namespace

Q_DECLARE_METATYPE(ViewSettings)

// ---- The form --------------------------------------------------------------------------

void tst_OptionsDialog::window()
{
    OptionsFixture f;
    frmOptions *d = f.dialog();
    QVERIFY(d);
    QVERIFY(!d->isVisible()); // preloaded hidden
    QCOMPARE(d->objectName(), QStringLiteral("frmOptions"));
    QCOMPARE(d->windowTitle(), QStringLiteral("Options"));
    // The fixture hands the host a null parent, so the dialog must be a top-level window and needs
    // its modality set explicitly.
    QCOMPARE(d->parentWidget(), nullptr);
    QCOMPARE(d->windowModality(), Qt::ApplicationModal);
    QCOMPARE(d->size(), QSize(px(3750), px(3960)));
    // Equal limits are what keep the user from resizing the dialog.
    QCOMPARE(d->minimumSize(), d->maximumSize());
    const Qt::WindowFlags flags = d->windowFlags();
    // Compared under the type mask because Qt::Dialog shares its bits with other window types;
    // testing for a set bit would also accept a plain window.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
    for (const char *name : {"cmdOK", "cmdCancel"}) {
        auto *button = f.control<QPushButton>(name);
        // In a QDialog a push button is an automatic default unless told otherwise, and Enter
        // would then press it from any other control. enterPressesOkOnlyWithFocus() checks the
        // behaviour that depends on this.
        QVERIFY2(!button->autoDefault() && !button->isDefault(), name);
    }
}

void tst_OptionsDialog::designedPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRectF>("twips"); // designed left, top, width, height

    // The container is the control's direct parent, and left and top count from that parent rather
    // than from the dialog. The control's name doubles as the row name, so it must appear only
    // once in the table.
    const auto row = [](const char *name, const char *container, float l, float t, float w,
                        float h) {
        QTest::newRow(name) << fromUtf8(name) << fromUtf8(container) << QRectF(l, t, w, h);
    };
    row("picOptions(0)", "frmOptions", 120, 480, 3495, 2985);
    row("cmdCancel", "frmOptions", 2760, 3600, 855, 255);
    row("cmdOK", "frmOptions", 1800, 3600, 855, 255);
    row("picOptions(2)", "frmOptions", 120, 600, 3480, 2940);
    row("picOptions(1)", "frmOptions", 120, 600, 3495, 2895);
    row("tbsOptions", "frmOptions", 120, 120, 3495, 3315);
    row("Frame1", "picOptions(0)", 0, 120, 3375, 615);
    row("Option3", "Frame1", 2160, 240, 1095, 255);
    row("fraSample1", "picOptions(0)", 0, 800, 3375, 1215);
    row("Option5", "fraSample1", 1920, 240, 855, 195);
    row("Check4", "fraSample1", 1920, 840, 975, 195);
    row("Frame2", "picOptions(0)", 0, 2100, 3375, 855);
    row("Check5", "Frame2", 120, 240, 1575, 255);
    row("fraSample2", "picOptions(1)", 0, 0, 3375, 1395);
    row("Combo1", "fraSample2", 120, 480, 1335, 315);
    row("Combo3", "fraSample2", 2640, 480, 615, 315);
    row("CB1", "fraSample2", 720, 960, 255, 255);
    row("CB10", "fraSample2", 2880, 960, 255, 255);
    row("Frame3", "picOptions(1)", 0, 1440, 3375, 1395);
    row("Combo5", "Frame3", 1560, 480, 975, 315);
    row("Combo6", "Frame3", 2640, 480, 615, 315);
    row("CB14", "Frame3", 1440, 960, 255, 255);
    row("fraSample3", "picOptions(2)", 0, 0, 3375, 915);
    row("Picture1", "fraSample3", 120, 240, 480, 480);
    row("Text1", "fraSample3", 600, 120, 2175, 735);
    row("Picture2", "fraSample3", 2760, 240, 480, 480);
    row("Frame4", "picOptions(2)", 0, 960, 3375, 975);
    row("Text2", "Frame4", 120, 240, 3135, 615);
    row("Frame5", "picOptions(2)", 0, 2000, 3375, 855);
}

void tst_OptionsDialog::designedPlaces()
{
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QRectF, twips);
    OptionsFixture f;
    auto *w = f.control<QWidget>(name.toLatin1());
    QCOMPARE(w->parentWidget()->objectName(), container);
    // Left, top, width and height are converted one by one, not by way of right and bottom edges,
    // so each rounds on its own. For cmdCancel, 2760, 3600, 855 and 255 twips give 184, 240, 57
    // and 17 pixels.
    QRect expected(px(float(twips.left())), px(float(twips.top())), px(float(twips.width())),
                   px(float(twips.height())));
    if (name.startsWith(QLatin1String("picOptions")))
        expected.moveLeft(w->x()); // the pages' left is the page switch's business
    QCOMPARE(w->geometry(), expected);
}

void tst_OptionsDialog::captions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // Captions are compared character for character, including the ampersand that marks the
    // mnemonic, so any change of wording in the form has to be made here too.
    const auto row = [](const char *name, const char *caption) {
        QTest::newRow(name) << fromUtf8(name) << fromUtf8(caption);
    };
    row("cmdCancel", "Cancel");
    row("cmdOK", "OK");
    row("Frame1", "Interface");
    row("Option1", "&English");
    row("Option2", "&Russian");
    row("Option3", "&Turkish");
    row("fraSample1", "Calendar");
    row("Option4", "As &gird");
    row("Option5", "As &cells");
    row("Check1", "&Horizontal");
    row("Check2", "&Vertical");
    row("Check3", "Pr&essed");
    row("Check4", "Ra&ised");
    row("Frame2", "Other");
    row("Check5", "&Show date select");
    row("fraSample2", "&Day");
    row("Label1", "First day:");
    row("Label2(0)", "Lenght:");
    row("Label3", "Size:");
    row("Label6", "Color:");
    row("Frame3", "&Mont");
    row("Label2(1)", "Lenght:");
    row("Label5", "Size:");
    row("Label7", "Color:");
    row("fraSample3", "&About");
    row("Frame4", "Thanks");
    row("Frame5", "Contacts");
}

void tst_OptionsDialog::captions()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    OptionsFixture f;
    QWidget *w = f.control<QWidget>(name.toLatin1());
    QString shown;
    QRect room; // where the caption is drawn
    // Push buttons, check boxes and option buttons all come through this branch. A widget that is
    // neither button, frame nor label would leave the caption empty and fail the comparison below.
    if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        shown = button->text();
        // The style works out the text area from an option, not from the widget, so the option is
        // filled with the button's state and text. The contents rectangle leaves out the indicator
        // of a check box or option button.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const auto element = qobject_cast<QCheckBox *>(w) ? QStyle::SE_CheckBoxContents
            : qobject_cast<QRadioButton *>(w)              ? QStyle::SE_RadioButtonContents
                                                           : QStyle::SE_PushButtonContents;
        room = button->style()->subElementRect(element, &option, button);
    } else if (auto *frame = qobject_cast<FrameBox *>(w)) {
        shown = frame->title();
        const QRect drawn = frame->captionRect();
        // The caption may run as far as the same margin on the right. On a frame 225 pixels wide
        // whose caption starts 8 pixels in, that leaves 225 - 16 = 209 pixels.
        room = QRect(drawn.left(), 0, frame->width() - 2 * drawn.left(), drawn.height());
    } else if (auto *label = qobject_cast<QLabel *>(w)) {
        shown = label->text();
        // A label has no spare room of its own, so the width check below means little for it; this
        // comparison is the one that matters.
        QCOMPARE(label->size(), label->sizeHint()); // sized to its text
        room = label->contentsRect();
    }
    QCOMPARE(shown, caption);
    // The caption fits where it is drawn, at the designed size.
    const int needed = w->fontMetrics().horizontalAdvance(QString(shown).remove(u'&'));
    QVERIFY2(needed <= room.width(),
             qPrintable(QStringLiteral("%1 needs %2 pixels, has %3")
                            .arg(name).arg(needed).arg(room.width())));
}

void tst_OptionsDialog::tabs()
{
    OptionsFixture f;
    auto *strip = f.control<TabStrip>("tbsOptions");
    QCOMPARE(strip->count(), 3);
    QCOMPARE(strip->selectedIndex(), 1);
    // Each row holds caption, key and tool tip. The strip counts from 1, hence rows[i - 1] below.
    const char *rows[3][3] = {{"&View", "View", "Set Options for View"},
                              {"&Calendar", "Confiq", "Set Options for Calendar interface"},
                              {"&About", "About", "Help wit"}};
    for (int i = 1; i <= 3; ++i) {
        QCOMPARE(strip->caption(i), fromUtf8(rows[i - 1][0]));
        QCOMPARE(strip->key(i), fromUtf8(rows[i - 1][1]));
        QCOMPARE(strip->toolTip(i), fromUtf8(rows[i - 1][2]));
    }
    // The pages lie over the strip, so that they show above it.
    const QObjectList &order = f.dialog()->children();
    // A widget's child list runs from the bottom of the stack to the top, so a higher index lies
    // above a lower one.
    const auto at = [&](const char *name) {
        return order.indexOf(f.control<QWidget>(name));
    };
    for (const char *page : {"picOptions(0)", "picOptions(1)", "picOptions(2)"})
        QVERIFY(at("tbsOptions") < at(page));
}

void tst_OptionsDialog::lists()
{
    OptionsFixture f;
    const auto entries = [&](const char *name) {
        auto *list = f.control<QComboBox>(name);
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    };
    // The number in each entry counts from Monday, while the view's firstWeekday counts from
    // Sunday as 1. The load has to translate: 2 chooses "1 Monday" and 1 chooses "7 Sunday".
    QCOMPARE(entries("Combo1"),
             QStringList({"1 Monday", "2 Tuesday", "3 Wednesday", "4 Thursday", "5 Friday",
                          "6 Saturday", "7 Sunday"}));
    QCOMPARE(entries("Combo2"), QStringList({"Short", "Medium", "Full"}));
    // The month list has no "Medium", so positions and view values differ here: "Full" is entry 1
    // but stands for length 2.
    QCOMPARE(entries("Combo5"), QStringList({"Short", "Full"}));
    const QStringList sizes{"8",  "9",  "10", "11", "12", "14", "16", "18",
                            "20", "22", "24", "26", "28", "36", "48", "72"};
    QCOMPARE(entries("Combo3"), sizes);
    QCOMPARE(entries("Combo6"), sizes);
    auto *size = f.control<QComboBox>("Combo6");
    // The number behind each entry must equal the text shown, since a size is recorded as a number
    // and not as text.
    for (int i = 0; i < size->count(); ++i)
        QCOMPARE(size->itemData(i).toInt(), sizes[i].toInt());
    for (const char *name : {"Combo1", "Combo2", "Combo3", "Combo5", "Combo6"})
        QVERIFY2(!f.control<QComboBox>(name)->isEditable(), name);
    // Only what the view set is chosen; the size lists start with no entry.
    QCOMPARE(f.control<QComboBox>("Combo3")->currentIndex(), -1);
    QCOMPARE(f.control<QComboBox>("Combo6")->currentIndex(), -1);
}

void tst_OptionsDialog::aboutPage()
{
    OptionsFixture f;
    auto *about = f.control<QTextEdit>("Text1");
    auto *thanks = f.control<QTextEdit>("Text2");

    QCOMPARE(frmOptions::thanksText(),
             QStringLiteral("- to Microsoft for it's calendar OCX that \r\n"
                            "  gived me a fantasy.\r\n"
                            "- to you (all users) for discus & new thinks.\r\n"));
    const QStringList aboutLines = frmOptions::aboutText().split(QStringLiteral("\r\n"));
    QCOMPARE(aboutLines.size(), 7); // six lines, each ended
    QVERIFY(aboutLines[6].isEmpty());
    QVERIFY(aboutLines[3].isEmpty());
    for (int i : {0, 1, 2, 4, 5})
        QVERIFY(!aboutLines[i].isEmpty());

    // Shown line by line, with no carriage returns left in the text.
    QCOMPARE(thanks->toPlainText(),
             QString(frmOptions::thanksText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QCOMPARE(about->toPlainText(),
             QString(frmOptions::aboutText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Alignment belongs to the text block, not to the box, so the first block is asked. The mask
    // drops vertical flags, which would spoil an exact comparison.
    QCOMPARE(about->document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
    QVERIFY(!(thanks->document()->firstBlock().blockFormat().alignment() & Qt::AlignHCenter));

    // The expected background is resolved against the box's own palette, so the check holds
    // whatever colours the desktop uses.
    const QColor menu = Colour::toQColor(Colour::MenuBackground, about->palette());
    for (QTextEdit *box : {about, thanks}) {
        // The boxes accept typing, which makes tabChangesFocus() below matter: without it a plain
        // Tab would go into the text, and the focus could not leave by that key.
        QVERIFY(!box->isReadOnly());
        QCOMPARE(box->frameShape(), QFrame::NoFrame);
        QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(box->palette().color(QPalette::Base), menu);
        QVERIFY(box->tabChangesFocus());
    }

    for (const char *name : {"Picture1", "Picture2"}) {
        auto *picture = f.control<QLabel>(name);
        QCOMPARE(picture->pixmap().size(), QSize(32, 32));
        QCOMPARE(picture->size(), QSize(32, 32));
        // Pixmaps have no comparison operator, so both are turned into images and compared pixel
        // by pixel.
        QCOMPARE(picture->pixmap().toImage(),
                 QPixmap(QStringLiteral(":/calendar-32.xpm")).toImage());
    }

    // The contact labels: centred about their designed centres, sized to their text.
    const struct {
        const char *name;
        QString text;
        quint32 colour;
        float left, width;
    } contacts[] = {{"Label8", fromUtf8(BuildSettings::WebSite), 0x00FF0000, 510, 2355},
                    {"Label9", fromUtf8(BuildSettings::ContactEmail), 0x000000FF, 810, 1695}};
    // Colours keep red in the lowest byte: 0x00FF0000 is blue and 0x000000FF is red.
    for (const auto &c : contacts) {
        auto *label = f.control<QLabel>(c.name);
        QCOMPARE(label->text(), c.text);
        QCOMPARE(label->size(), label->sizeHint());
        // The centre is checked rather than the left edge because the label's width follows its
        // text and font. Label8 is designed around (510 + 2355 / 2) / 15 = 112.5 pixels. A label
        // of even width can only be centred on a whole pixel, so half a pixel of difference is
        // allowed.
        const double centre = label->x() + label->width() / 2.0;
        const double designed = (c.left + c.width / 2) / Twips::PerPixel;
        QVERIFY2(qAbs(centre - designed) <= 0.5,
                 qPrintable(QStringLiteral("%1: centre %2, designed %3").arg(c.name)
                                .arg(centre).arg(designed)));
        QVERIFY(label->font().underline());
        QCOMPARE(label->palette().color(QPalette::WindowText),
                 Colour::toQColor(c.colour, label->palette()));
        // BitmapCursor is the shape Qt reports for a cursor made from an image; the hot spot and
        // size then show that it is the expected one.
        QCOMPARE(label->cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(label->cursor().hotSpot(), QPoint(12, 4));
        QCOMPARE(label->cursor().pixmap().size(), QSize(32, 32));
    }
}

void tst_OptionsDialog::readsOnEitherDesktop_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light desktop") << false;
    QTest::newRow("dark desktop") << true;
}

// Every label, check box and option button on the pages reads at 4.5:1 or better, measured
// as the real-window check does; the contact links keep their fixed blue and red and read
// as they do on the light palette they were chosen against.
void tst_OptionsDialog::readsOnEitherDesktop()
{
    QFETCH(bool, dark);
    // Must come before the fixture, so that the dialog is built under the chosen desktop. Being
    // declared first, it is also destroyed after the dialog.
    const DarkDesktop desktop(dark);
    OptionsFixture f;
    QVERIFY(f.show());
    const QColor lightFace = DesignedFace::standardLight().color(QPalette::Window);
    const QHash<QString, QColor> fixed{{QStringLiteral("Label8"), QColor(0, 0, 255)},
                                       {QStringLiteral("Label9"), QColor(255, 0, 0)}};
    int measured = 0;
    for (int tab : {1, 2, 3}) {
        clickTab(f, tab);
        // Taken anew after each tab click, because a picture of the dialog holds only the page on
        // view. The fixed pixel format gives the measuring code one layout to read.
        const QImage img = f.dialog()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (QWidget *w : f.dialog()->findChildren<QWidget *>()) {
            auto *label = qobject_cast<QLabel *>(w);
            // Picks labels that show text instead of a picture, and buttons that are neither
            // swatches nor push buttons, which leaves check boxes and option buttons.
            const bool text = (label && label->pixmap().isNull())
                || (qobject_cast<QAbstractButton *>(w) && !qobject_cast<ColourSwatch *>(w)
                    && !qobject_cast<QPushButton *>(w));
            const QRect box(w->mapTo(f.dialog(), QPoint(0, 0)), w->size());
            // isVisibleTo() is true for pages moved away as well, so it is the test against the
            // picture's bounds that drops them. Each page is on view once in the loop, so no
            // control is measured twice.
            if (!text || !w->isVisibleTo(f.dialog()) || !img.rect().contains(box))
                continue; // not text, or on a page away
            const TextContrast seen = textContrast(img, box);
            const QString what = QStringLiteral("%1: %2 on %3, %4:1")
                                     .arg(w->objectName(), seen.text.name(),
                                          seen.background.name()).arg(seen.ratio);
            ++measured;
            if (fixed.contains(w->objectName())) {
                // The links are held to the contrast their colour has against the light face on
                // both desktops; a ratio that merely clears the readable limit is not enough if it
                // strays by 0.2 or more.
                const double designed = DesignedFace::contrast(fixed[w->objectName()], lightFace);
                QVERIFY2(qAbs(seen.ratio - designed) < 0.2, qPrintable(what));
            } else {
                QVERIFY2(seen.ratio >= DesignedFace::ReadableRatio, qPrintable(what));
            }
        }
    }
    // Five option buttons and five check boxes, seven labels beside the lists, two links.
    QCOMPARE(measured, 19);
}

void tst_OptionsDialog::swatches_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("day");
    QTest::addColumn<quint32>("colour");
    QTest::addColumn<QString>("colourName");

    const struct {
        quint32 colour;
        const char *name;
    } colours[] = {{0x00000000, "Black"}, {0x00C0C0C0, "Silver"},  {0x000000FF, "Red"},
                   {0x000080FF, "Orange"}, {0x0000FFFF, "Yellow"}, {0x0000FF00, "Green"},
                   {0x00FFFF00, "Cyan"},   {0x00FF0000, "Blue"},   {0x00FF00FF, "Magenta"},
                   {0x00FFFFFF, "White"}};
    // The rows run side by side: day swatches are CB1 to CB10 and month swatches CB11 to CB20, in
    // the same colour order. For i = 3, Orange, the names are CB4 and CB14. With red in the lowest
    // byte, 0x000080FF is full red, half green and no blue.
    for (int i = 0; i < 10; ++i) {
        for (bool day : {true, false}) {
            const QString name = QStringLiteral("CB%1").arg(day ? i + 1 : i + 11);
            QTest::newRow(qPrintable(name)) << name << day << colours[i].colour
                                            << fromUtf8(colours[i].name);
        }
    }
}

void tst_OptionsDialog::swatches()
{
    QFETCH(QString, name);
    QFETCH(bool, day);
    QFETCH(quint32, colour);
    QFETCH(QString, colourName);

    // Both start colours are absent from the swatch table and differ from each other, so a click
    // that writes the wrong setting, or both of them, shows up.
    ViewSettings settings;
    settings.dayColor = 0x00123456;
    settings.monthColor = 0x00654321;
    OptionsFixture f(settings);
    QVERIFY(f.show());
    // The swatches lie on the second page, which is disabled and out of view after the load; a
    // click would not reach them before this switch.
    clickTab(f, 2);
    auto *swatch = f.control<ColourSwatch>(name.toLatin1());
    QCOMPARE(swatch->size(), QSize(px(255), px(255)));
    QCOMPARE(swatch->toolTip(), colourName);
    // The button has no text and both rows use the same tool tips, so the accessible name must
    // tell the colour and also which row it belongs to.
    QVERIFY(swatch->accessibleName().contains(colourName));
    QVERIFY(swatch->accessibleName().startsWith(day ? QLatin1String("Day") : QLatin1String("Month")));
    QVERIFY(swatch->text().isEmpty());
    // Its face is its colour.
    const QImage face = swatch->grab().toImage();
    // The centre is sampled to stay clear of whatever border the style draws.
    QCOMPARE(face.pixelColor(face.rect().center()), Colour::toQColor(colour, swatch->palette()));

    clickControl(swatch);
    const QVariant chosen = int32(qint32(colour));
    // The choice is held as a signed qint32, though the table lists the colours unsigned. None of
    // them reaches the sign bit, so the value is the same either way.
    comparePending(day ? f.pending().DayCol : f.pending().MonCol, chosen, "chosen colour");
    // The other row's colour stays the one the load read.
    comparePending(day ? f.pending().MonCol : f.pending().DayCol,
                   int32(day ? settings.monthColor : settings.dayColor), "other colour");
}

// ---- Pages and keys --------------------------------------------------------------------

void tst_OptionsDialog::pagesAtLoad()
{
    // The dialog is not shown here: preloading alone must already have placed and enabled the
    // pages.
    OptionsFixture f;
    // Laid out as a switch to tab 1 would, so the right page is the one on view.
    QCOMPARE(layoutOf(f), switchedTo(1));
    for (int i = 0; i < 3; ++i) {
        auto *page = f.control<QWidget>(QStringLiteral("picOptions(%1)").arg(i).toLatin1());
        QVERIFY(page->isVisibleTo(f.dialog())); // moved away, never hidden
    }
}

void tst_OptionsDialog::pageSwitch_data()
{
    QTest::addColumn<int>("tab");
    QTest::newRow("tab 1") << 1;
    QTest::newRow("tab 2") << 2;
    QTest::newRow("tab 3") << 3;
}

void tst_OptionsDialog::pageSwitch()
{
    QFETCH(int, tab);

    OptionsFixture byMouse;
    QVERIFY(byMouse.show());
    // Tab 1 is selected after the load, so for that row the way leads through tab 2. The other
    // rows start from tab 1, where this first click changes nothing.
    clickTab(byMouse, tab == 1 ? 2 : 1); // from elsewhere, so the click changes the tab
    clickTab(byMouse, tab);
    QCOMPARE(byMouse.control<TabStrip>("tbsOptions")->selectedIndex(), tab);

    // The second dialog is shown only after the first has had all its clicks, because showing it
    // takes the activation away.
    OptionsFixture byKey;
    QVERIFY(byKey.show());
    // Ctrl+Tab only goes forward, so tab 1 is reached by a full round of three presses, 2, 3, 1.
    // Tab 2 takes one press and tab 3 takes two.
    for (int i = 0; i < (tab == 1 ? 3 : tab - 1); ++i)
        pressKey(byKey.dialog(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(byKey.control<TabStrip>("tbsOptions")->selectedIndex(), tab);

    QCOMPARE(layoutOf(byMouse), switchedTo(tab));
    QCOMPARE(layoutOf(byKey), layoutOf(byMouse));
}

void tst_OptionsDialog::ctrlTabCycles()
{
    OptionsFixture f;
    QVERIFY(f.show());
    auto *strip = f.control<TabStrip>("tbsOptions");
    // Starts from tab 1, passes the end once and takes one more step, which shows that the cycle
    // carries on after the wrap.
    for (int expected : {2, 3, 1, 2}) {
        pressKey(f.dialog(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(strip->selectedIndex(), expected);
        QCOMPARE(layoutOf(f), switchedTo(expected));
    }
}

void tst_OptionsDialog::ctrlTabFromAnyPage_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("focus"); // the control that has the focus
    // The rows cover kinds of control that handle keys in their own ways, together with a button
    // that lies outside the pages.
    QTest::newRow("check box on View") << 1 << QStringLiteral("Check1");
    QTest::newRow("list on Calendar") << 2 << QStringLiteral("Combo2");
    QTest::newRow("swatch on Calendar") << 2 << QStringLiteral("CB5");
    QTest::newRow("text box on About") << 3 << QStringLiteral("Text2");
    QTest::newRow("e-mail link on About") << 3 << QStringLiteral("Label9");
    QTest::newRow("OK button") << 1 << QStringLiteral("cmdOK");
}

void tst_OptionsDialog::ctrlTabFromAnyPage()
{
    QFETCH(int, tab);
    QFETCH(QString, focus);
    OptionsFixture f;
    QVERIFY(f.show());
    // The page must be switched in first: a control on a disabled page cannot take the focus.
    clickTab(f, tab);
    auto *w = f.control<QWidget>(focus.toLatin1());
    w->setFocus();
    // Without this check the key could go to another control and the row would prove nothing about
    // the one it names.
    QCOMPARE(QApplication::focusWidget(), w);
    // Only the text boxes could take the key as typing; for other controls this stays empty and is
    // not looked at again.
    const QString textBefore = qobject_cast<QTextEdit *>(w) ? static_cast<QTextEdit *>(w)->toPlainText() : QString();

    pressKey(f.dialog(), Qt::Key_Tab, Qt::ControlModifier);
    // The last tab is followed by the first, the others by their neighbour.
    const int next = tab == 3 ? 1 : tab + 1;
    QCOMPARE(f.control<TabStrip>("tbsOptions")->selectedIndex(), next);
    QCOMPARE(layoutOf(f), switchedTo(next));
    if (auto *box = qobject_cast<QTextEdit *>(w))
        QCOMPARE(box->toPlainText(), textBefore); // no tab typed into the text
    QVERIFY(f.dialog()->isVisible());
}

void tst_OptionsDialog::otherTabKeysSwitchNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Shift+Tab can arrive as Tab or as Backtab, depending on who sends it, so both forms are
    // tried with Ctrl held.
    QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Ctrl+Shift+Backtab") << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Ctrl+Alt+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier | Qt::AltModifier);
    QTest::newRow("Ctrl+Shift+Alt+Tab") << int(Qt::Key_Tab)
                                        << int(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    QTest::newRow("Alt+Tab") << int(Qt::Key_Tab) << int(Qt::AltModifier);
    QTest::newRow("Ctrl+T") << int(Qt::Key_T) << int(Qt::ControlModifier);
}

void tst_OptionsDialog::otherTabKeysSwitchNothing()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    OptionsFixture f;
    QVERIFY(f.show());
    // Starts on the middle tab, so that a step in either direction would show, to 3 or to 1.
    clickTab(f, 2);
    const PageLayout before = layoutOf(f);
    pressKey(f.dialog(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f.control<TabStrip>("tbsOptions")->selectedIndex(), 2);
    QCOMPARE(layoutOf(f), before);
}

void tst_OptionsDialog::plainTabMovesFocus()
{
    OptionsFixture f;
    QVERIFY(f.show());
    f.control<QWidget>("Check1")->setFocus();
    pressKey(f.dialog(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.control<QWidget>("Check2"));
    // Qt delivers Shift+Tab as the Backtab key with Shift still held, so the test sends it in that
    // form.
    pressKey(f.dialog(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), f.control<QWidget>("Check1"));
    QCOMPARE(f.control<TabStrip>("tbsOptions")->selectedIndex(), 1);

    // The pages that are away hold no stop for the focus.
    QWidget *start = QApplication::focusWidget();
    QWidget *w = start;
    // Follows the focus once round the whole chain until it is back at Check1. Pages out of view
    // lie at negative positions and are disabled, so a stop on one of them fails either half of
    // the check. A lost focus fails the null check before w is used.
    do {
        pressKey(f.dialog(), Qt::Key_Tab);
        w = QApplication::focusWidget();
        QVERIFY(w);
        QVERIFY2(w->isEnabled() && w->mapTo(f.dialog(), QPoint(0, 0)).x() >= 0,
                 qPrintable(w->objectName()));
    } while (w != start);
}

void tst_OptionsDialog::keysThroughTheWindow()
{
    // Keys as the window system hands them in: to the window, which passes them to the focus.
    OptionsFixture f;
    QVERIFY(f.show());
    // The native window exists only once the dialog has been shown. pressKey() picks the focused
    // widget itself; here Qt has to do that.
    QWindow *window = f.dialog()->windowHandle();
    auto *strip = f.control<TabStrip>("tbsOptions");
    f.control<QWidget>("Check2")->setFocus();
    // This switch disables the page that holds Check2, so the following keys start from wherever
    // the focus moved and must still reach the strip.
    QTest::keyClick(window, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(strip->selectedIndex(), 2);
    QCOMPARE(layoutOf(f), switchedTo(2));
    // Neither of these two may move the strip: with Shift or Alt added, Ctrl+Tab is a different
    // key.
    QTest::keyClick(window, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(window, Qt::Key_Tab, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(strip->selectedIndex(), 2);
    // Two more steps lead from 2 over 3 back to 1.
    QTest::keyClick(window, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(strip->selectedIndex(), 1);
    QCOMPARE(layoutOf(f), switchedTo(1));
    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(!f.dialog()->isVisible());
    QCOMPARE(f.dialog()->result(), int(QDialog::Rejected));
}

void tst_OptionsDialog::enterPressesOkOnlyWithFocus_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("applied");
    QTest::newRow("OK") << QStringLiteral("cmdOK") << true;
    QTest::newRow("check box") << QStringLiteral("Check3") << false;
    QTest::newRow("option button") << QStringLiteral("Option2") << false;
    // Here the focus is on the tab bar, a control outside the pages that is not a push button.
    QTest::newRow("tab strip") << QStringLiteral("tabs") << false;
}

void tst_OptionsDialog::enterPressesOkOnlyWithFocus()
{
    QFETCH(QString, focus);
    QFETCH(bool, applied);
    ViewSettings settings;
    // The selectors start hidden, so the click on Check5 turns them on in the pending settings
    // only. The view reads true afterwards just when OK ran, which is why "applied" serves as the
    // expected value too.
    settings.dateSelectors = false;
    OptionsFixture f(settings);
    QVERIFY(f.show());
    clickControl(f.control<QWidget>("Check5")); // a choice OK would apply
    // Has to follow the click above, which may move the focus to the check box.
    f.control<QWidget>(focus.toLatin1())->setFocus();

    // Tries the main Return key and then the keypad's Enter. When Return has already closed the
    // dialog the second key is not sent; in the rows where nothing may happen, both are.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        if (f.dialog()->isVisible())
            pressKey(f.dialog(), key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(f.dialog()->isVisible(), !applied);
    QCOMPARE(f.view.get(P::DateSelectors).toBool(), applied);
    if (applied)
        QCOMPARE(f.dialog()->result(), int(QDialog::Accepted));
}

void tst_OptionsDialog::escapeCancels()
{
    ViewSettings settings;
    OptionsFixture f(settings);
    QVERIFY(f.show());
    // These two choices would change the view on OK, to pressed cells and hidden selectors. An
    // unchanged view at the end therefore means that they were dropped.
    clickControl(f.control<QWidget>("Check3"));
    clickControl(f.control<QWidget>("Check5"));
    f.control<QWidget>("Check1")->setFocus();
    bool cancelled = false;
    // Connected before the key is sent, and calls back within the key press, so the flag is
    // settled when pressKey() returns.
    QObject::connect(f.control<QPushButton>("cmdCancel"), &QPushButton::clicked,
                     [&] { cancelled = true; });
    pressKey(f.dialog(), Qt::Key_Escape);
    QVERIFY(cancelled); // through the Cancel button
    QVERIFY(!f.dialog()->isVisible());
    QCOMPARE(f.dialog()->result(), int(QDialog::Rejected));
    QCOMPARE(readBack(f.view), settings);
}

void tst_OptionsDialog::contactLink()
{
    OptionsFixture f;
    QVERIFY(f.show());
    clickTab(f, 3);
    clickControl(f.control<QWidget>("Label8"));
    // Checked before any click on Label9, while an entry in the list could only have come from
    // Label8.
    QVERIFY(f.starter.started.isEmpty()); // looks like a link and does nothing

    // The expected command is this fixed start followed by the address from the build settings, so
    // a change of address needs no change here.
    const QString mail = QStringLiteral("explorer mailto:") + fromUtf8(BuildSettings::ContactEmail);
    auto *label9 = f.control<QWidget>("Label9");
    clickControl(label9);
    QCOMPARE(f.starter.started.size(), 1);
    QCOMPARE(f.starter.started[0].first, mail);
    // The starter keeps each request as a pair of command and window style instead of acting on
    // it, so the test can count requests and read both parts.
    QCOMPARE(f.starter.started[0].second, WindowStyle::MinimizedWithFocus);
    clickControl(label9);
    QCOMPARE(f.starter.started.size(), 2); // once per click

    // A press that leaves the label before its release is no click.
    QTest::mousePress(label9, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(label9, Qt::LeftButton, {}, QPoint(-20, 3));
    QCOMPARE(f.starter.started.size(), 2);

    // From the keyboard as well.
    label9->setFocus();
    // Space must send the same command as a click. The label can take the focus only because its
    // page is on view and enabled.
    pressKey(f.dialog(), Qt::Key_Space);
    QCOMPARE(f.starter.started.size(), 3);
    QCOMPARE(f.starter.started[2].first, mail);
    QVERIFY(f.dialog()->isVisible());
}

// ---- Handlers --------------------------------------------------------------------------

void tst_OptionsDialog::stateTable_data()
{
    QTest::addColumn<QString>("action");   // H V P R: click that box; grid, cells: that button
    QTest::addColumn<QString>("style");    // the style button selected before: grid or cells
    QTest::addColumn<QString>("before");   // the boxes checked before, of "HVPR"
    QTest::addColumn<QString>("after");    // the boxes checked afterwards
    QTest::addColumn<QVariant>("calStyle"); // afterwards; empty for unchanged

    // stateTable() empties CalStyle just before the action, so a handler that records nothing
    // leaves it empty. "Unchanged" can therefore be written as an empty value.
    const QVariant unchanged;
    // The box letters must be in the order H, V, P, R, because the test compares them as strings.
    // The codes are 1 for horizontal lines, 2 for vertical, 3 for both, 4 for pressed and 5 for
    // raised cells.
    const auto row = [](const char *name, const char *action, const char *style,
                        const char *before, const char *after, const QVariant &calStyle) {
        QTest::newRow(name) << fromUtf8(action) << fromUtf8(style) << fromUtf8(before)
                            << fromUtf8(after) << calStyle;
    };
    // Grid boxes, with "As gird" selected and with "As cells" selected.
    row("check H, V checked, grid", "H", "grid", "V", "HV", int16(3));
    row("check H, V unchecked, grid", "H", "grid", "", "H", int16(1));
    row("uncheck H, V checked, grid", "H", "grid", "HV", "V", int16(2));
    // The last grid box cannot be cleared: its handler checks it again and records its code, here
    // 1, although the box ends as it began.
    row("uncheck H, V unchecked, grid", "H", "grid", "H", "H", int16(1));
    row("check V, H checked, grid", "V", "grid", "H", "HV", int16(3));
    row("check V, H unchecked, grid", "V", "grid", "", "V", int16(2));
    row("uncheck V, H checked, grid", "V", "grid", "HV", "H", int16(1));
    row("uncheck V, H unchecked, grid", "V", "grid", "V", "V", int16(2));
    // While "As cells" is selected the grid boxes still change and still keep one checked, but
    // they record nothing, since the code then belongs to the cell effect.
    row("check H, V checked, cells", "H", "cells", "VR", "HVR", unchanged);
    row("check H, V unchecked, cells", "H", "cells", "R", "HR", unchanged);
    row("uncheck H, V checked, cells", "H", "cells", "HVP", "VP", unchanged);
    row("uncheck H, V unchecked, cells", "H", "cells", "HR", "HR", unchanged);
    row("check V, H checked, cells", "V", "cells", "HP", "HVP", unchanged);
    row("check V, H unchecked, cells", "V", "cells", "R", "VR", unchanged);
    row("uncheck V, H checked, cells", "V", "cells", "HVR", "HR", unchanged);
    row("uncheck V, H unchecked, cells", "V", "cells", "VP", "VP", unchanged);
    // Cell-effect boxes act whichever style is selected.
    row("check P, R checked, cells", "P", "cells", "R", "P", int16(4));
    row("check P, R checked, grid", "P", "grid", "HR", "HP", int16(4));
    row("check P, R unchecked, grid", "P", "grid", "H", "HP", int16(4));
    // Pressed and raised exclude each other and one of them must hold, so unchecking P checks R
    // and records 5.
    row("uncheck P, R unchecked, cells", "P", "cells", "P", "R", int16(5));
    row("uncheck P, R unchecked, grid", "P", "grid", "VP", "VR", int16(5));
    row("check R, P checked, cells", "R", "cells", "P", "R", int16(5));
    row("check R, P checked, grid", "R", "grid", "HVP", "HVR", int16(5));
    row("check R, P unchecked, grid", "R", "grid", "", "R", int16(5));
    row("uncheck R, P unchecked, cells", "R", "cells", "R", "P", int16(4));
    row("uncheck R, P unchecked, grid", "R", "grid", "HR", "HP", int16(4));
    // The style buttons.
    row("select grid, H only", "grid", "cells", "HR", "HR", int16(1));
    row("select grid, V only", "grid", "cells", "VP", "VP", int16(2));
    row("select grid, H and V", "grid", "cells", "HVR", "HVR", int16(3));
    // With no grid box checked there is no code for the lines, so the button is selected and
    // CalStyle is left alone.
    row("select grid, no grid box", "grid", "cells", "R", "R", unchanged);
    row("select grid again, H and V", "grid", "grid", "HV", "HV", int16(3));
    // Selecting cells needs an effect, and with neither box checked the handler picks Raised, so R
    // joins H and the code is 5.
    row("select cells, P and R unchecked", "cells", "grid", "H", "HR", int16(5));
    row("select cells, P checked", "cells", "grid", "HP", "HP", int16(4));
    row("select cells, R checked", "cells", "grid", "VR", "VR", int16(5));
    // Clicking a button that is already selected still runs its handler; otherwise CalStyle would
    // stay empty here.
    row("select cells again, P checked", "cells", "cells", "HP", "HP", int16(4));
}

void tst_OptionsDialog::stateTable()
{
    QFETCH(QString, action);
    QFETCH(QString, style);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QVariant, calStyle);

    // Flat cells without grid lines load "As gird" alone; raised cells load "As cells" and
    // Raised. Then the boxes are set as the row needs, through their own handlers.
    ViewSettings settings;
    settings.horizontalGrid = settings.verticalGrid = false;
    // The loaded effect decides which style button is selected. Every row with "cells" has P or R
    // among its boxes, in keeping with the Raised box such a load checks.
    settings.cellEffect = style == QLatin1String("cells") ? 1 : 0;
    OptionsFixture f(settings);
    QVERIFY(f.show());
    auto *h = f.control<QCheckBox>("Check1");
    auto *v = f.control<QCheckBox>("Check2");
    auto *p = f.control<QCheckBox>("Check3");
    auto *r = f.control<QCheckBox>("Check4");
    auto *grid = f.control<QRadioButton>("Option4");
    auto *cells = f.control<QRadioButton>("Option5");
    h->setChecked(before.contains(u'H'));
    v->setChecked(before.contains(u'V'));
    // P and R are only ever checked here, never unchecked, because unchecking one would check the
    // other. For a "cells" row with P, this line also clears the R that came from the load.
    if (before.contains(u'P'))
        p->setChecked(true);
    if (before.contains(u'R'))
        r->setChecked(true);
    // Reads the boxes into letters in the fixed order H, V, P, R: with Check1 and Check4 checked
    // the result is "HR".
    const auto boxes = [&] {
        QString checked;
        const QCheckBox *order[] = {h, v, p, r};
        for (int i = 0; i < 4; ++i)
            if (order[i]->isChecked())
                checked += QLatin1String("HVPR").at(i);
        return checked;
    };
    // Proves that the setup reached the row's starting state before anything is clicked, since the
    // handlers can change more than one box.
    QCOMPARE(boxes(), before);
    QCOMPARE(grid->isChecked(), style == QLatin1String("grid"));
    QCOMPARE(cells->isChecked(), style == QLatin1String("cells"));
    // The load and the setup above have recorded codes of their own; emptying the setting leaves
    // only what the click records.
    f.pending().CalStyle = QVariant();

    // The cast gives check boxes and option buttons one common pointer type, which the conditional
    // needs. Any action not matched falls to the "As cells" button.
    QWidget *target = action == QLatin1String("H") ? h
        : action == QLatin1String("V")             ? v
        : action == QLatin1String("P")             ? p
        : action == QLatin1String("R")             ? r
        : action == QLatin1String("grid")          ? static_cast<QWidget *>(grid)
                                                   : cells;
    clickControl(target);

    QCOMPARE(boxes(), after);
    comparePending(f.pending().CalStyle, calStyle, "CalStyle");
    // For the box actions the selected style is not checked again; only the two style buttons are
    // expected to move the selection.
    if (action == QLatin1String("grid") || action == QLatin1String("cells")) {
        QCOMPARE(grid->isChecked(), action == QLatin1String("grid"));
        QCOMPARE(cells->isChecked(), action == QLatin1String("cells"));
    }
}

void tst_OptionsDialog::languageButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<QStringList>("captions"); // Frame1, Option1, Option2, Option3

    // The codes follow the order of the buttons: Option1 records 1, Option2 records 2 and Option3
    // records 3, each as a qint16.
    QTest::newRow("Russian") << QStringLiteral("Option2") << int16(2)
                             << QStringList{fromUtf8("Интерфейс"), fromUtf8("&Англ."),
                                            fromUtf8("&Русский"), fromUtf8("&Туркский")};
    QTest::newRow("Turkish") << QStringLiteral("Option3") << int16(3)
                             << QStringList{fromUtf8("Interfeys"), fromUtf8("&Ingilizce"),
                                            fromUtf8("&Rusca"), fromUtf8("&Tъrkce")};
    QTest::newRow("English again") << QStringLiteral("Option1") << int16(1)
                                   << QStringList{"Interface", "&English", "&Russian", "&Turkish"};
}

void tst_OptionsDialog::languageButtons()
{
    QFETCH(QString, button);
    QFETCH(QVariant, code);
    QFETCH(QStringList, captions);
    OptionsFixture f;
    QVERIFY(f.show());
    if (button == QLatin1String("Option1"))
        clickControl(f.control<QWidget>("Option2")); // so that English is a change
    clickControl(f.control<QWidget>(button.toLatin1()));
    comparePending(f.pending().TLang, code, "TLang");
    const QStringList shown{f.control<QGroupBox>("Frame1")->title(),
                            f.control<QRadioButton>("Option1")->text(),
                            f.control<QRadioButton>("Option2")->text(),
                            f.control<QRadioButton>("Option3")->text()};
    QCOMPARE(shown, captions);
    // Only the dialog's own captions change.
    QCOMPARE(f.control<QGroupBox>("fraSample1")->title(), QStringLiteral("Calendar"));
    // A click records the language in TLang only. Lang stays empty until OK copies it, which
    // okAcceptsLanguage() checks.
    QVERIFY(!f.pending().Lang.isValid());
    for (const char *name : {"Option1", "Option2", "Option3"}) {
        auto *b = f.control<QRadioButton>(name);
        // The captions change length with the language while the buttons keep their designed
        // width, so each new text has to fit.
        QVERIFY2(b->sizeHint().width() <= b->width(), qPrintable(b->text()));
    }
}

void tst_OptionsDialog::dateSelectorBox()
{
    ViewSettings settings;
    settings.dateSelectors = false;
    OptionsFixture f(settings);
    QVERIFY(f.show());
    auto *box = f.control<QCheckBox>("Check5");
    // The box starts unchecked, so this click checks it and Space clears it again. Both ways of
    // input must record a qint16, 1 or 0, and not a bool.
    clickControl(box);
    comparePending(f.pending().DateSelect, int16(1), "checked");
    box->setFocus();
    pressKey(f.dialog(), Qt::Key_Space);
    QVERIFY(!box->isChecked());
    comparePending(f.pending().DateSelect, int16(0), "unchecked");
}

void tst_OptionsDialog::listChoices_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("downs");      // Down presses from the entry the load chose
    QTest::addColumn<QString>("setting"); // which pending setting
    QTest::addColumn<QVariant>("value");

    // Counts move from the loaded entry: two steps down from "1 Monday" give "3 Wednesday". Days
    // and lengths are recorded as the text of the entry.
    QTest::newRow("first day") << QStringLiteral("Combo1") << 2 << QStringLiteral("FirstDay")
                               << QVariant(QStringLiteral("3 Wednesday"));
    QTest::newRow("day-name length") << QStringLiteral("Combo2") << 1 << QStringLiteral("DayLen")
                                     << QVariant(QStringLiteral("Full"));
    // The negative count means one press of Up, from the loaded "Full" to "Short".
    QTest::newRow("month-name length") << QStringLiteral("Combo5") << -1 << QStringLiteral("MonLen")
                                       << QVariant(QStringLiteral("Short"));
    // The size lists start with no entry, at position -1, so the first Down lands on entry 0,
    // which is 8. In the same way 16 presses reach entry 15, which is 72, and 5 presses reach
    // entry 4, which is 12. Sizes are recorded as doubles.
    QTest::newRow("day size 8") << QStringLiteral("Combo3") << 1 << QStringLiteral("DaySize")
                                << QVariant(8.0);
    QTest::newRow("day size 72") << QStringLiteral("Combo3") << 16 << QStringLiteral("DaySize")
                                 << QVariant(72.0);
    QTest::newRow("month size 12") << QStringLiteral("Combo6") << 5 << QStringLiteral("MonSize")
                                   << QVariant(12.0);
}

void tst_OptionsDialog::listChoices()
{
    QFETCH(QString, list);
    QFETCH(int, downs);
    QFETCH(QString, setting);
    QFETCH(QVariant, value);
    OptionsFixture f; // Monday, medium day names, full month names
    QVERIFY(f.show());
    // All five lists lie on the second page, and a list there cannot take the focus until that
    // page is on view.
    clickTab(f, 2);
    auto *combo = f.control<QComboBox>(list.toLatin1());
    combo->setFocus();
    for (int i = 0; i < qAbs(downs); ++i)
        pressKey(f.dialog(), downs > 0 ? Qt::Key_Down : Qt::Key_Up);
    PendingSettings &p = f.pending();
    // A setting name that matches none of the first four is read as MonSize, so a new row for
    // another setting also needs a branch here.
    const QVariant stored = setting == QLatin1String("FirstDay") ? p.FirstDay
        : setting == QLatin1String("DayLen")                   ? p.DayLen
        : setting == QLatin1String("MonLen")                   ? p.MonLen
        : setting == QLatin1String("DaySize")                  ? p.DaySize
                                                               : p.MonSize;
    comparePending(stored, value, qPrintable(setting));
}

// ---- Load ------------------------------------------------------------------------------

void tst_OptionsDialog::load_data()
{
    QTest::addColumn<ViewSettings>("view");
    QTest::addColumn<QString>("firstDay");   // Combo1, and FirstDay
    QTest::addColumn<QString>("dayLength");  // Combo2, and DayLen
    QTest::addColumn<QString>("monthLength"); // Combo5, and MonLen
    QTest::addColumn<QString>("style");      // grid or cells
    QTest::addColumn<QString>("boxes");      // checked, of "HVPRS" (S the date selectors)
    QTest::addColumn<QVariant>("calStyle");

    // The arguments stand in the order first day, day length, selectors, cell effect, horizontal,
    // vertical, month length. Colours keep their defaults; loadColours() covers them.
    const auto view = [](qint16 first, qint16 dayLen, bool selectors, qint32 cells, bool h,
                         bool v, qint16 monLen) {
        ViewSettings s;
        s.firstWeekday = first;
        s.dayNameLength = dayLen;
        s.dateSelectors = selectors;
        s.cellEffect = cells;
        s.horizontalGrid = h;
        s.verticalGrid = v;
        s.monthNameLength = monLen;
        return s;
    };
    QTest::newRow("Monday, medium, selectors, flat with both grids, full months")
        << view(2, 1, true, 0, true, true, 2) << "1 Monday" << "Medium" << "Full" << "grid"
        << "HVS" << int16(3);
    // The cell effect wins over the lines: H and V are checked from the view, yet "As cells" is
    // selected and the code is 5 instead of 3.
    QTest::newRow("raised cells")
        << view(2, 1, true, 1, true, true, 2) << "1 Monday" << "Medium" << "Full" << "cells"
        << "HVRS" << int16(5);
    // View value and code run in opposite order: effect 2, pressed, is code 4, and effect 1,
    // raised, is code 5.
    QTest::newRow("pressed cells, horizontal lines")
        << view(3, 0, true, 2, true, false, 0) << "2 Tuesday" << "Short" << "Short" << "cells"
        << "HPS" << int16(4);
    QTest::newRow("raised cells without grid lines")
        << view(4, 2, false, 1, false, false, 2) << "3 Wednesday" << "Full" << "Full" << "cells"
        << "R" << int16(5);
    QTest::newRow("flat, vertical lines only")
        << view(5, 1, true, 0, false, true, 2) << "4 Thursday" << "Medium" << "Full" << "grid"
        << "VS" << int16(2);
    QTest::newRow("flat, horizontal lines only")
        << view(6, 1, true, 0, true, false, 2) << "5 Friday" << "Medium" << "Full" << "grid"
        << "HS" << int16(1);
    // Without lines or effect there is no code to record, so CalStyle stays empty although "As
    // gird" is selected.
    QTest::newRow("flat without grid lines")
        << view(7, 1, true, 0, false, false, 2) << "6 Saturday" << "Medium" << "Full" << "grid"
        << "S" << QVariant();
    // The one row where the day number wraps: Sunday is 1 in the view but the seventh entry in the
    // list.
    QTest::newRow("week from Sunday, full day names, selectors hidden")
        << view(1, 2, false, 0, true, true, 0) << "7 Sunday" << "Full" << "Short" << "grid"
        << "HV" << int16(3);
}

void tst_OptionsDialog::load()
{
    QFETCH(ViewSettings, view);
    QFETCH(QString, firstDay);
    QFETCH(QString, dayLength);
    QFETCH(QString, monthLength);
    QFETCH(QString, style);
    QFETCH(QString, boxes);
    QFETCH(QVariant, calStyle);

    OptionsFixture f(view);
    QCOMPARE(f.control<QComboBox>("Combo1")->currentText(), firstDay);
    QCOMPARE(f.control<QComboBox>("Combo2")->currentText(), dayLength);
    QCOMPARE(f.control<QComboBox>("Combo5")->currentText(), monthLength);
    QCOMPARE(f.control<QComboBox>("Combo3")->currentIndex(), -1);
    QCOMPARE(f.control<QComboBox>("Combo6")->currentIndex(), -1);
    QCOMPARE(f.control<QRadioButton>("Option4")->isChecked(), style == QLatin1String("grid"));
    QCOMPARE(f.control<QRadioButton>("Option5")->isChecked(), style == QLatin1String("cells"));
    QVERIFY(f.control<QRadioButton>("Option1")->isChecked());
    const char *names[] = {"Check1", "Check2", "Check3", "Check4", "Check5"};
    // The position in "HVPRS" pairs each letter with a name: position 3 is R and Check4, position
    // 4 is S and Check5.
    for (int i = 0; i < 5; ++i)
        QVERIFY2(f.control<QCheckBox>(names[i])->isChecked() == boxes.contains(QLatin1String("HVPRS").at(i)),
                 names[i]);

    const PendingSettings &p = f.pending();
    // The load records what it chose, as if the user had picked it, so an OK without any change
    // writes the same values back.
    comparePending(p.FirstDay, firstDay, "FirstDay");
    comparePending(p.DayLen, dayLength, "DayLen");
    comparePending(p.MonLen, monthLength, "MonLen");
    comparePending(p.CalStyle, calStyle, "CalStyle");
    comparePending(p.DateSelect, int16(view.dateSelectors ? 1 : 0), "DateSelect");
    comparePending(p.TLang, int16(1), "TLang");
    // Font sizes and the accepted language have no source in the view and must still be empty
    // after the load.
    QVERIFY(!p.Lang.isValid());
    QVERIFY(!p.DaySize.isValid());
    QVERIFY(!p.MonSize.isValid());
    // The load only reads the view.
    QCOMPARE(readBack(f.view), view);
}

void tst_OptionsDialog::loadColours()
{
    // Each pending colour starts as the view's own colour of that kind.
    ViewSettings settings;
    // Two different colours, so that a load which swapped day and month would be noticed.
    settings.dayColor = 0x000080FF;
    settings.monthColor = 0x00FFFF00;
    OptionsFixture f(settings);
    comparePending(f.pending().DayCol, int32(0x000080FF), "DayCol");
    comparePending(f.pending().MonCol, int32(0x00FFFF00), "MonCol");

    // So an OK without a swatch click leaves both colours as they were...
    QVERIFY(f.show());
    f.control<QPushButton>("cmdOK")->click();
    QCOMPARE(Pending::toColour(f.view.get(P::DayColor)), 0x000080FF);
    QCOMPARE(Pending::toColour(f.view.get(P::MonthColor)), 0x00FFFF00);

    // ...and a month swatch changes the month colour alone.
    OptionsFixture g(settings);
    QVERIFY(g.show());
    clickTab(g, 2);
    // CB14 is the month row's orange, 0x000080FF, which is also the day colour set above. Both
    // colours therefore end equal, the day's because it was kept and the month's because it was
    // chosen.
    clickControl(g.control<QWidget>("CB14"));
    g.control<QPushButton>("cmdOK")->click();
    QCOMPARE(Pending::toColour(g.view.get(P::DayColor)), 0x000080FF);
    QCOMPARE(Pending::toColour(g.view.get(P::MonthColor)), 0x000080FF);
}

// ---- OK --------------------------------------------------------------------------------

namespace {

// Loads the dialog over `before`, puts the given pending values in place of the loaded
// ones, presses OK and returns what the view then holds.
ViewSettings afterOk(const ViewSettings &before,
                     const std::function<void(PendingSettings &)> &pending,
                     PendingSettings *left = nullptr)
{
    // The fixture lives only inside this function, so what the caller wants from it must be copied
    // out before the return.
    OptionsFixture f(before);
    // A warning is used because QVERIFY returns without a value, which a function returning
    // ViewSettings cannot do. The caller's comparison then decides whether the test fails.
    if (!f.show())
        qWarning("dialog not active");
    // Has to run after the load, which fills the settings, and before OK, which reads them. It
    // goes around the controls, so values that no click can produce can be tried as well.
    pending(f.pending());
    f.control<QPushButton>("cmdOK")->click();
    if (f.dialog()->isVisible() || f.dialog()->result() != QDialog::Accepted)
        qWarning("OK did not close the dialog");
    // Copied after OK, so the caller sees what OK itself changed among the pending values.
    if (left)
        *left = f.pending();
    return readBack(f.view);
}

} // namespace

void tst_OptionsDialog::okCellStyle_data()
{
    QTest::addColumn<QVariant>("calStyle");
    QTest::addColumn<qint32>("cellsBefore");
    QTest::addColumn<qint32>("cells");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    // Grid lines start off, a value no code writes, so that "unchanged" shows.
    QTest::newRow("1: horizontal lines") << int16(1) << qint32(1) << qint32(0) << true << false;
    // In the rows for codes 1 to 5 the effect starts at a value other than the expected one, so a
    // missing write shows. Any grid code also makes the cells flat, here from 2 to 0.
    QTest::newRow("2: vertical lines") << int16(2) << qint32(2) << qint32(0) << false << true;
    QTest::newRow("3: both lines") << int16(3) << qint32(1) << qint32(0) << true << true;
    // The two effect codes write the effect only; the lines stay off because nothing touched them.
    QTest::newRow("4: pressed") << int16(4) << qint32(0) << qint32(2) << false << false;
    QTest::newRow("5: raised") << int16(5) << qint32(0) << qint32(1) << false << false;
    QTest::newRow("empty writes nothing") << QVariant() << qint32(2) << qint32(2) << false << false;
    // OK goes by the number and not by its type: 3.0 works like a qint16 3.
    QTest::newRow("3 held as a double") << QVariant(3.0) << qint32(1) << qint32(0) << true << true;
    // Code 6 is just past the last one, and neither effect nor lines may change.
    QTest::newRow("out of range writes nothing") << int16(6) << qint32(1) << qint32(1) << false << false;
}

void tst_OptionsDialog::okCellStyle()
{
    QFETCH(QVariant, calStyle);
    QFETCH(qint32, cellsBefore);
    QFETCH(qint32, cells);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);
    ViewSettings before;
    before.cellEffect = cellsBefore;
    before.horizontalGrid = before.verticalGrid = false;
    // The lambda refers to this function's locals, which is fine because afterOk() calls it before
    // returning.
    const ViewSettings after = afterOk(before, [&](PendingSettings &p) { p.CalStyle = calStyle; });
    QCOMPARE(after.cellEffect, cells);
    QCOMPARE(after.horizontalGrid, horizontal);
    QCOMPARE(after.verticalGrid, vertical);
}

void tst_OptionsDialog::okDateSelectors_data()
{
    QTest::addColumn<QVariant>("dateSelect");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("after");
    QTest::newRow("1 shows them") << int16(1) << false << true;
    QTest::newRow("0 hides them") << int16(0) << true << false;
    // Unlike an empty CalStyle, an empty value here is acted on. The selectors start shown, so
    // that hiding them is a visible change.
    QTest::newRow("empty counts as 0") << QVariant() << true << false;
    // Only 0 and 1 have a meaning; with 2 the selectors stay as they were.
    QTest::newRow("other numbers write nothing") << int16(2) << true << true;
}

void tst_OptionsDialog::okDateSelectors()
{
    QFETCH(QVariant, dateSelect);
    QFETCH(bool, before);
    QFETCH(bool, after);
    ViewSettings settings;
    settings.dateSelectors = before;
    const ViewSettings result = afterOk(settings, [&](PendingSettings &p) { p.DateSelect = dateSelect; });
    QCOMPARE(result.dateSelectors, after);
}

void tst_OptionsDialog::okNameLengths_data()
{
    QTest::addColumn<QVariant>("dayLen");
    QTest::addColumn<QVariant>("monLen");
    QTest::addColumn<qint16>("dayBefore");
    QTest::addColumn<qint16>("monthBefore");
    QTest::addColumn<qint16>("day");
    QTest::addColumn<qint16>("month");
    const QVariant empty;
    // The view holds 0 for Short, 1 for Medium and 2 for Full. In the first three rows both
    // lengths start at other values than the expected ones, so each write shows.
    QTest::newRow("short, full") << QVariant("Short") << QVariant("Full") << qint16(2) << qint16(0) << qint16(0) << qint16(2);
    QTest::newRow("medium, short") << QVariant("Medium") << QVariant("Short") << qint16(0) << qint16(2) << qint16(1) << qint16(0);
    QTest::newRow("full, full") << QVariant("Full") << QVariant("Full") << qint16(1) << qint16(0) << qint16(2) << qint16(2);
    QTest::newRow("empty writes nothing") << empty << empty << qint16(1) << qint16(2) << qint16(1) << qint16(2);
    // "full" is not "Full", so day length 0 stays 0 and month length 2 stays 2.
    QTest::newRow("letter case counts") << QVariant("full") << QVariant("short") << qint16(0) << qint16(2) << qint16(0) << qint16(2);
    // The values 2 and 0 are valid lengths in the view, but the setting is matched by name, so the
    // numbers are ignored.
    QTest::newRow("a number is no name") << int16(2) << int16(0) << qint16(1) << qint16(2) << qint16(1) << qint16(2);
}

void tst_OptionsDialog::okNameLengths()
{
    QFETCH(QVariant, dayLen);
    QFETCH(QVariant, monLen);
    QFETCH(qint16, dayBefore);
    QFETCH(qint16, monthBefore);
    QFETCH(qint16, day);
    QFETCH(qint16, month);
    ViewSettings settings;
    settings.dayNameLength = dayBefore;
    settings.monthNameLength = monthBefore;
    const ViewSettings result = afterOk(settings, [&](PendingSettings &p) {
        p.DayLen = dayLen;
        p.MonLen = monLen;
    });
    QCOMPARE(result.dayNameLength, day);
    QCOMPARE(result.monthNameLength, month);
    // The load did record a first day among the pending values, and OK still leaves that property
    // of the view alone.
    QCOMPARE(result.firstWeekday, settings.firstWeekday); // never written
}

void tst_OptionsDialog::okColours_data()
{
    QTest::addColumn<QVariant>("dayCol");
    QTest::addColumn<QVariant>("monCol");
    QTest::addColumn<qint32>("day");
    QTest::addColumn<qint32>("month");
    QTest::newRow("both chosen") << int32(0x000080FF) << int32(0x00FF00FF) << qint32(0x000080FF) << qint32(0x00FF00FF);
    // An empty colour is written as 0 instead of being skipped, which differs from the name
    // lengths. This is why the load fills both colours: otherwise OK without a click would turn
    // them black.
    QTest::newRow("empty is black") << QVariant() << QVariant() << qint32(0) << qint32(0);
    QTest::newRow("white") << int32(0x00FFFFFF) << int32(0x00FFFFFF) << qint32(0x00FFFFFF) << qint32(0x00FFFFFF);
}

void tst_OptionsDialog::okColours()
{
    QFETCH(QVariant, dayCol);
    QFETCH(QVariant, monCol);
    QFETCH(qint32, day);
    QFETCH(qint32, month);
    ViewSettings settings;
    // Neither start colour occurs in the rows, so each expected value proves a write.
    settings.dayColor = 0x00123456;
    settings.monthColor = 0x00654321;
    const ViewSettings result = afterOk(settings, [&](PendingSettings &p) {
        p.DayCol = dayCol;
        p.MonCol = monCol;
    });
    QCOMPARE(result.dayColor, day);
    QCOMPARE(result.monthColor, month);
}

void tst_OptionsDialog::okAcceptsLanguage_data()
{
    QTest::addColumn<QVariant>("tLang");
    QTest::newRow("Russian") << int16(2);
    QTest::newRow("empty") << QVariant();
}

void tst_OptionsDialog::okAcceptsLanguage()
{
    QFETCH(QVariant, tLang);
    PendingSettings left;
    // The last argument receives the pending values as OK left them. Lang must take over value and
    // type of TLang, even an empty one, and TLang itself must survive.
    afterOk({}, [&](PendingSettings &p) { p.TLang = tLang; }, &left);
    comparePending(left.Lang, tLang, "Lang");
    comparePending(left.TLang, tLang, "TLang");
}

// ---- Many user actions -----------------------------------------------------------------

void tst_OptionsDialog::randomActions_data()
{
    // Fixed seeds make each run repeat the same steps, so the step number in a failure message
    // leads back to the same state.
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<ViewSettings>("view");
    // Left at the defaults: flat cells with both lines, so the grid rule applies from the start.
    // The raised view starts under the P and R rule and has only vertical lines; the plain one
    // starts with no box checked.
    ViewSettings flatBoth;
    ViewSettings raised;
    raised.cellEffect = 1;
    raised.horizontalGrid = false;
    raised.verticalGrid = true;
    ViewSettings plain;
    plain.horizontalGrid = plain.verticalGrid = false;
    plain.dateSelectors = false;
    QTest::newRow("seed 1, flat with both grids") << 1u << flatBoth;
    QTest::newRow("seed 2, raised cells") << 2u << raised;
    QTest::newRow("seed 3, flat without grids") << 3u << plain;
    QTest::newRow("seed 4, raised cells") << 4u << raised;
}

void tst_OptionsDialog::randomActions()
{
    QFETCH(quint32, seed);
    QFETCH(ViewSettings, view);
    OptionsFixture f(view);
    QVERIFY(f.show());
    auto *h = f.control<QCheckBox>("Check1");
    auto *v = f.control<QCheckBox>("Check2");
    auto *p = f.control<QCheckBox>("Check3");
    auto *r = f.control<QCheckBox>("Check4");
    auto *s = f.control<QCheckBox>("Check5");
    auto *grid = f.control<QRadioButton>("Option4");
    auto *cells = f.control<QRadioButton>("Option5");
    QRadioButton *languages[] = {f.control<QRadioButton>("Option1"),
                                 f.control<QRadioButton>("Option2"),
                                 f.control<QRadioButton>("Option3")};
    auto *strip = f.control<TabStrip>("tbsOptions");

    // What the dialog should show, kept beside it.
    bool cellBoxTouched = view.cellEffect != 0;
    // The two flags say from when a rule must hold. A view without an effect loads with P and R
    // both clear, and one without lines with H and V both clear; once a box of the pair has been
    // acted on, that state may not return.
    bool gridBoxTouched = view.horizontalGrid || view.verticalGrid;
    // Starts from what the load recorded, which load() checks by itself, and is from then on
    // updated only by the rules below.
    QVariant calStyle = f.pending().CalStyle;
    int language = 1;
    // The code the checked lines stand for: both give 3, H alone 1, V alone 2. With none checked
    // it returns the code so far, because selecting the grid then records nothing.
    const auto gridCode = [&]() -> QVariant {
        if (h->isChecked() && v->isChecked())
            return int16(3);
        if (h->isChecked())
            return int16(1);
        if (v->isChecked())
            return int16(2);
        return calStyle;
    };

    QRandomGenerator random(seed);
    // Every step draws exactly two numbers, the action and the kind of input, even where the
    // second is not used.
    for (int step = 0; step < 3000; ++step) {
        const int action = random.bounded(12);
        const bool byKey = random.bounded(2) == 1;
        // All controls acted on below lie on the first page. While another page is on view they
        // are disabled and must ignore what is sent to them.
        const bool viewPage = strip->selectedIndex() == 1;
        // A disabled control gets the click instead of the key. The click is sent to the widget
        // itself, so it arrives even though the page lies outside the dialog, and must be without
        // effect.
        const auto act = [&](QWidget *w) {
            // Keys go to the focus, which a control away from view cannot take.
            if (byKey && w->isEnabled()) {
                w->setFocus();
                pressKey(f.dialog(), Qt::Key_Space);
            } else {
                clickControl(w);
            }
        };
        // Noted before the action, so that the check after the switch can show that nothing moved
        // while the page was away.
        const bool wasH = h->isChecked(), wasV = v->isChecked(), wasP = p->isChecked(),
                   wasR = r->isChecked(), wasGrid = grid->isChecked(),
                   wasCells = cells->isChecked();
        const QString what = QStringLiteral("step %1, action %2%3").arg(step).arg(action)
                                 .arg(viewPage ? "" : " (page away)");
        switch (action) {
        case 0:
        case 1: {
            QCheckBox *box = action == 0 ? h : v;
            QCheckBox *other = action == 0 ? v : h;
            // The state before the action decides the expected one. A clear box becomes checked; a
            // checked one clears if the other is checked, and stays checked if it is the last.
            const bool was = box->isChecked();
            act(box);
            if (!viewPage) {
                QVERIFY2(box->isChecked() == was, qPrintable(what));
                break;
            }
            // Unchecking the only checked grid box puts it back.
            QVERIFY2(box->isChecked() == (!was || !other->isChecked()), qPrintable(what));
            gridBoxTouched = true;
            // Only the grid style takes the code from the lines; under "As cells" the expected
            // code stays what it was.
            if (grid->isChecked())
                calStyle = gridCode();
            break;
        }
        case 2:
        case 3: {
            QCheckBox *box = action == 2 ? p : r;
            const bool was = box->isChecked();
            act(box);
            if (!viewPage)
                break;
            // P and R really toggle each time, since the other box takes over. After either action
            // exactly one is checked, so looking at P alone is enough to tell 4 from 5.
            QVERIFY2(box->isChecked() == !was, qPrintable(what));
            cellBoxTouched = true;
            calStyle = int16(p->isChecked() ? 4 : 5);
            break;
        }
        case 4:
            // A click runs the button's handler, already selected or not.
            act(grid);
            if (viewPage)
                calStyle = gridCode();
            break;
        case 5:
            act(cells);
            if (viewPage) {
                // With both clear the handler has to choose, and it chooses Raised. From then on
                // the P and R rule holds, as if one of the boxes had been clicked.
                if (!wasP && !wasR)
                    QVERIFY2(r->isChecked(), qPrintable(what));
                cellBoxTouched = true;
                calStyle = int16(p->isChecked() ? 4 : 5);
            }
            break;
        case 6:
        case 7:
        case 8: {
            // Action 7 takes languages[1], which is Option2, and expects code 2.
            act(languages[action - 6]);
            if (viewPage)
                language = action - 5;
            break;
        }
        case 9:
            act(s);
            break;
        case 10:
            // Acts on whichever page is on view, so it is the step that takes the first page away.
            pressKey(f.dialog(), Qt::Key_Tab, Qt::ControlModifier);
            break;
        case 11:
            // Brings the first page back. Without it two of the three places in the Ctrl+Tab cycle
            // would leave the controls out of reach, and fewer steps would test their handlers.
            clickTab(f, 1);
            break;
        }
        // Actions 10 and 11 are left out because they switch pages and touch none of these
        // controls.
        if (!viewPage && action <= 9) {
            QVERIFY2(h->isChecked() == wasH && v->isChecked() == wasV && p->isChecked() == wasP
                         && r->isChecked() == wasR && grid->isChecked() == wasGrid
                         && cells->isChecked() == wasCells,
                     qPrintable(what + QStringLiteral(": a control away from view changed")));
        }
        // The rules are checked after every step, so a failure names the first action that broke
        // one and not a later result of it.
        if (cellBoxTouched)
            QVERIFY2(p->isChecked() != r->isChecked(), qPrintable(what + QStringLiteral(": P and R")));
        if (gridBoxTouched)
            QVERIFY2(h->isChecked() || v->isChecked(), qPrintable(what + QStringLiteral(": no grid box")));
        // Compares by value only; the types are covered by stateTable().
        QVERIFY2(f.pending().CalStyle == calStyle,
                 qPrintable(what + QStringLiteral(": CalStyle %1, expected %2")
                                       .arg(f.pending().CalStyle.toString(), calStyle.toString())));
        QVERIFY2(grid->isChecked() != cells->isChecked(), qPrintable(what));
    }
    // Language and selectors are compared once at the end, since each later choice simply replaces
    // the earlier one.
    comparePending(f.pending().TLang, int16(qint16(language)), "TLang");
    comparePending(f.pending().DateSelect, int16(s->isChecked() ? 1 : 0), "DateSelect");

    // OK maps what the dialog shows onto the view.
    const bool selectorsShown = s->isChecked();
    // From here on the test checks what OK wrote, so the state of the selector box was read before
    // this click.
    f.control<QPushButton>("cmdOK")->click();
    const ViewSettings after = readBack(f.view);
    QCOMPARE(after.dateSelectors, selectorsShown);
    // An empty code becomes 0, which picks the first entry of the table below.
    const int code = calStyle.isValid() ? calStyle.toInt() : 0;
    // Indexed by the code: 0 keeps the effect the view had, 1 to 3 make the cells flat, 4 gives 2
    // for pressed and 5 gives 1 for raised.
    const qint32 cellsExpected[] = {view.cellEffect, 0, 0, 0, 2, 1};
    QCOMPARE(after.cellEffect, cellsExpected[code]);
    if (code >= 1 && code <= 3) {
        // Code 1 means horizontal only and 2 vertical only, so each line is on for its own code
        // and for 3.
        QCOMPARE(after.horizontalGrid, code != 2);
        QCOMPARE(after.verticalGrid, code != 1);
    } else {
        // With an effect code, or none, OK leaves the lines of the view alone, even if the user
        // changed the boxes for them along the way.
        QCOMPARE(after.horizontalGrid, view.horizontalGrid);
        QCOMPARE(after.verticalGrid, view.verticalGrid);
    }
    comparePending(f.pending().Lang, int16(qint16(language)), "Lang");
}

QTEST_MAIN(tst_OptionsDialog)
#include "tst_optionsdialog.moc"
