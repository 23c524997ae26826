// frmOptions' form: the designed controls as tables, one row each, and the one loop that
// builds them. What the controls do is in frmoptions.cpp.

#include "frmoptions.h"

#include "buildsettings.h"
#include "designedface.h"
#include "designedvalues.h"
#include "desktopwindow.h"
#include "fonts.h"
#include "images.h"
#include "options/aboutsettings.h"
#include "optionswidgets.h"
#include "tabstrip.h"
#include "twips.h"
#include "units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QRadioButton>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

// The contact lines' pointer, read without a look through the image plugins.
#include "hand-cursor.xpm"

namespace {

enum class Kind {
    Page,      // borderless container of one tab's controls
    Button,
    TabStrip,
    Frame,
    Option,
    Check,
    Label,     // sized to its text
    Combo,     // choose an entry only
    Swatch,
    Picture,   // the program icon, sized to the picture
    Text,      // multi-line, borderless, vertical scroll bar
    Contact,   // centred, underlined, sized to its text, hand pointer
};

struct ControlRow
{
    const char *name;
    Kind kind;
    const char *container; // "" for the dialog's client area
    const char *caption;
    float left, top, width, height;
};

// clang-format off
constexpr float ClientWidth = 3750;
constexpr float ClientHeight = 3960;

// Top-level controls in their stored order, then each page's controls.
constexpr ControlRow kControls[] = {
    // name           kind             container        caption              left   top  width height
    {"picOptions(0)", Kind::Page,      "",              "",                   120,  480, 3495, 2985},
    {"cmdCancel",     Kind::Button,    "",              "Cancel",            2760, 3600,  855,  255},
    {"cmdOK",         Kind::Button,    "",              "OK",                1800, 3600,  855,  255},
    {"picOptions(2)", Kind::Page,      "",              "",                   120,  600, 3480, 2940},
    {"picOptions(1)", Kind::Page,      "",              "",                   120,  600, 3495, 2895},
    {"tbsOptions",    Kind::TabStrip,  "",              "",                   120,  120, 3495, 3315},

    // The interface frame and its buttons take their captions from the first language.
    {"Frame1",        Kind::Frame,     "picOptions(0)", "",                     0,  120, 3375,  615},
    {"Option1",       Kind::Option,    "Frame1",        "",                   120,  240,  975,  255},
    {"Option2",       Kind::Option,    "Frame1",        "",                  1080,  240,  975,  255},
    {"Option3",       Kind::Option,    "Frame1",        "",                  2160,  240, 1095,  255},
    {"fraSample1",    Kind::Frame,     "picOptions(0)", "Calendar",             0,  800, 3375, 1215},
    {"Option4",       Kind::Option,    "fraSample1",    "As &gird",           240,  240,  855,  255},
    {"Option5",       Kind::Option,    "fraSample1",    "As &cells",         1920,  240,  855,  195},
    {"Check1",        Kind::Check,     "fraSample1",    "&Horizontal",        240,  600, 1215,  255},
    {"Check2",        Kind::Check,     "fraSample1",    "&Vertical",          240,  840,  975,  255},
    {"Check3",        Kind::Check,     "fraSample1",    "Pr&essed",          1920,  600,  975,  255},
    {"Check4",        Kind::Check,     "fraSample1",    "Ra&ised",           1920,  840,  975,  195},
    {"Frame2",        Kind::Frame,     "picOptions(0)", "Other",                0, 2100, 3375,  855},
    {"Check5",        Kind::Check,     "Frame2",        "&Show date select",  120,  240, 1575,  255},

    {"fraSample2",    Kind::Frame,     "picOptions(1)", "&Day",                 0,    0, 3375, 1395},
    {"Label1",        Kind::Label,     "fraSample2",    "First day:",         120,  240,  630,  195},
    {"Combo1",        Kind::Combo,     "fraSample2",    "",                   120,  480, 1335,  315},
    {"Label2(0)",     Kind::Label,     "fraSample2",    "Lenght:",           1560,  240,  540,  195},
    {"Combo2",        Kind::Combo,     "fraSample2",    "",                  1560,  480,  975,  315},
    {"Label3",        Kind::Label,     "fraSample2",    "Size:",             2640,  240,  345,  195},
    {"Combo3",        Kind::Combo,     "fraSample2",    "",                  2640,  480,  615,  315},
    {"Label6",        Kind::Label,     "fraSample2",    "Color:",             120,  960,  405,  195},
    {"Frame3",        Kind::Frame,     "picOptions(1)", "&Mont",                0, 1440, 3375, 1395},
    {"Label2(1)",     Kind::Label,     "Frame3",        "Lenght:",           1560,  240,  540,  195},
    {"Combo5",        Kind::Combo,     "Frame3",        "",                  1560,  480,  975,  315},
    {"Label5",        Kind::Label,     "Frame3",        "Size:",             2640,  240,  345,  195},
    {"Combo6",        Kind::Combo,     "Frame3",        "",                  2640,  480,  615,  315},
    {"Label7",        Kind::Label,     "Frame3",        "Color:",             120,  960,  405,  195},

    {"fraSample3",    Kind::Frame,     "picOptions(2)", "&About",               0,    0, 3375,  915},
    {"Picture1",      Kind::Picture,   "fraSample3",    "",                   120,  240,  480,  480},
    {"Text1",         Kind::Text,      "fraSample3",    "",                   600,  120, 2175,  735},
    {"Picture2",      Kind::Picture,   "fraSample3",    "",                  2760,  240,  480,  480},
    {"Frame4",        Kind::Frame,     "picOptions(2)", "Thanks",               0,  960, 3375,  975},
    {"Text2",         Kind::Text,      "Frame4",        "",                   120,  240, 3135,  615},
    {"Frame5",        Kind::Frame,     "picOptions(2)", "Contacts",             0, 2000, 3375,  855},
    {"Label8",        Kind::Contact,   "Frame5",        "",                   510,  240, 2355,  195},
    {"Label9",        Kind::Contact,   "Frame5",        "",                   810,  480, 1695,  195},
};

// The swatches: one column per colour, the day row in "&Day", the month row in "&Mont".
struct SwatchRow
{
    float left;
    const char *day;
    const char *month;
    quint32 colour; // 0x00BBGGRR
    const char *colourName;
};
constexpr float SwatchTop = 960;
constexpr float SwatchSide = 255;
constexpr SwatchRow kSwatches[] = {
    { 720, "CB1",  "CB11", 0x00000000, "Black"},
    { 960, "CB2",  "CB12", 0x00C0C0C0, "Silver"},
    {1200, "CB3",  "CB13", 0x000000FF, "Red"},
    {1440, "CB4",  "CB14", 0x000080FF, "Orange"},
    {1680, "CB5",  "CB15", 0x0000FFFF, "Yellow"},
    {1920, "CB6",  "CB16", 0x0000FF00, "Green"},
    {2160, "CB7",  "CB17", 0x00FFFF00, "Cyan"},
    {2400, "CB8",  "CB18", 0x00FF0000, "Blue"},
    {2640, "CB9",  "CB19", 0x00FF00FF, "Magenta"},
    {2880, "CB10", "CB20", 0x00FFFFFF, "White"},
};

struct TabRow
{
    const char *caption;
    const char *key;
    const char *toolTip;
};
constexpr TabRow kTabs[] = {
    {"&View",     "View",   "Set Options for View"},
    {"&Calendar", "Confiq", "Set Options for Calendar interface"},
    {"&About",    "About",  "Help wit"},
};

// Each list is named after the label above it, for those who cannot see the two together.
struct BuddyRow
{
    const char *label;
    const char *list;
};
constexpr BuddyRow kListLabels[] = {
    {"Label1", "Combo1"}, {"Label2(0)", "Combo2"}, {"Label3", "Combo3"},
    {"Label2(1)", "Combo5"}, {"Label5", "Combo6"},
};

// The size lists' entries, each with its number as item data.
struct SizeRow
{
    const char *text;
    int itemData;
};
constexpr SizeRow kSizes[] = {
    {"8", 8}, {"9", 9}, {"10", 10}, {"11", 11}, {"12", 12}, {"14", 14}, {"16", 16},
    {"18", 18}, {"20", 20}, {"22", 22}, {"24", 24}, {"26", 26}, {"28", 28}, {"36", 36},
    {"48", 48}, {"72", 72},
};
// clang-format on

// "MS Sans Serif" 8.25 pt where it exists; elsewhere a face of the same narrow build, so
// that captions fit the designed sizes. 8.25 pt is 165 twips, 11 pixels at our scale.
QFont designedFont()
{
    QFont font = Fonts::designed({"MS Sans Serif", "Liberation Sans", "Arial", "Helvetica"});
    font.setPixelSize(Twips::toPixels(8.25f * 20));
    return font;
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

int px(float twips)
{
    return Twips::toPixels(twips);
}

// Each line ended by CR LF, as the texts are kept.
QString linesOf(std::initializer_list<const char *> lines)
{
    QString all;
    for (const char *line : lines)
        all += text(line) + QStringLiteral("\r\n");
    return all;
}

// Fills a list from its rows in stored order, with no entry chosen.
template <typename Row, std::size_t N, typename Text, typename Data>
void fill(QComboBox *list, const Row (&rows)[N], Text entry, Data itemData, bool sorted = false)
{
    for (const Row &row : rows)
        list->addItem(text(entry(row)), itemData(row));
    if (sorted)
        list->model()->sort(0);
    list->setCurrentIndex(-1);
}

// A designed control by its name and kind. A missing or mistyped control is a fault in the
// tables above, so it stops the program with its name rather than go on with a bad pointer.
template <typename T>
T *designed(const QHash<QString, QWidget *> &byName, const char *name)
{
    T *control = qobject_cast<T *>(byName.value(text(name)));
    if (Q_UNLIKELY(!control))
        qFatal("frmOptions: no %s named %s", T::staticMetaObject.className(), name);
    return control;
}

QWidget *makeControl(const ControlRow &row, QWidget *container)
{
    const QString caption = text(row.caption);
    const QRect designed(px(row.left), px(row.top), px(row.width), px(row.height));
    QWidget *w = nullptr;
    switch (row.kind) {
    case Kind::Page:
        w = new QWidget(container);
        w->setAutoFillBackground(true); // hides the pane and the pages beneath
        break;
    case Kind::Button:
        w = new CommandButton(caption, container);
        break;
    case Kind::TabStrip:
        w = new TabStrip(container);
        break;
    case Kind::Frame:
        w = new FrameBox(caption, container);
        break;
    case Kind::Option:
        w = new OptionButton(caption, container);
        break;
    case Kind::Check:
        w = new CheckBox(caption, container);
        break;
    case Kind::Label: {
        auto *label = new QLabel(caption, container);
        label->adjustSize();
        label->move(designed.topLeft());
        w = label;
        break;
    }
    case Kind::Combo:
        w = new DropDownList(container);
        break;
    case Kind::Swatch: {
        const SwatchRow *swatch = nullptr;
        for (const SwatchRow &s : kSwatches)
            if (qstrcmp(s.day, row.name) == 0 || qstrcmp(s.month, row.name) == 0)
                swatch = &s;
        Q_ASSERT(swatch);
        const bool day = qstrcmp(swatch->day, row.name) == 0;
        auto *button = new ColourSwatch(swatch->colour, container);
        button->setToolTip(text(swatch->colourName));
        button->setAccessibleName((day ? QStringLiteral("Day color: ")
                                       : QStringLiteral("Month color: "))
                                  + text(swatch->colourName));
        w = button;
        break;
    }
    case Kind::Picture: {
        auto *picture = new QLabel(container);
        const QPixmap icon = Images::pixmap(QStringLiteral(":/calendar-32.xpm"), "xpm");
        picture->setPixmap(Images::crisp(icon, picture->devicePixelRatioF()));
        picture->setGeometry(QRect(designed.topLeft(), icon.size()));
        w = picture;
        break;
    }
    case Kind::Text: {
        auto *box = new TextBox(container);
        box->setAcceptRichText(false);
        box->setFrameShape(QFrame::NoFrame);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setTabChangesFocus(true); // Tab moves on, as everywhere else in the dialog
        box->document()->setDocumentMargin(1); // the designed lines fit beside the scroll bar
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, Colour::toQColor(Colour::MenuBackground, palette));
        box->setPalette(palette);
        w = box;
        break;
    }
    case Kind::Contact: {
        auto *label = new ContactLabel(container);
        QFont underlined = designedFont();
        underlined.setUnderline(true);
        label->setFont(underlined);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setCursor(Images::pointer(Images::compiledIn(hand_cursor, QStringLiteral(":/hand-cursor.xpm")),
                                         QPoint(12, 4), label->devicePixelRatioF()));
        w = label;
        break;
    }
    }
    w->setObjectName(text(row.name));
    if (row.kind != Kind::Label && row.kind != Kind::Picture)
        w->setGeometry(designed);
    return w;
}

} // namespace

QString frmOptions::aboutText()
{
    return linesOf({AboutSettings::Name, AboutSettings::Credit, AboutSettings::Version, "",
                    AboutSettings::Rights, AboutSettings::Freeware});
}

QString frmOptions::thanksText()
{
    return linesOf({"- to Microsoft for it's calendar OCX that ", "  gived me a fantasy.",
                    "- to you (all users) for discus & new thinks."});
}

frmOptions::frmOptions(CalendarView &view, ProgramStarter &starter, PendingSettings &pending,
                       QScreen *screen, QSize frameExtra)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint)
    , m_view(view)
    , m_starter(starter)
    , m_pending(pending)
{
    setObjectName(QStringLiteral("frmOptions"));
    DesktopWindow::setCaption(*this, QStringLiteral("Options"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(px(ClientWidth), px(ClientHeight));
    setFont(designedFont());
    if (screen)
        setScreen(screen);
    build();
    connectHandlers();
    // Key preview: the key-down handler sees every key before the focused control.
    installEventFilter(this);
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    load(screen, frameExtra);
}

frmOptions::~frmOptions() = default;

void frmOptions::build()
{
    QHash<QString, QWidget *> byName;
    byName.insert(QString(), this);
    auto add = [&](const ControlRow &row) {
        QWidget *container = designed<QWidget>(byName, row.container);
        QWidget *w = makeControl(row, container);
        byName.insert(w->objectName(), w);
    };
    for (const ControlRow &row : kControls)
        add(row);
    for (const SwatchRow &swatch : kSwatches) {
        add({swatch.day, Kind::Swatch, "fraSample2", "", swatch.left, SwatchTop, SwatchSide,
             SwatchSide});
        add({swatch.month, Kind::Swatch, "Frame3", "", swatch.left, SwatchTop, SwatchSide,
             SwatchSide});
    }

    for (int i = 0; i < 3; ++i)
        picOptions[i] = designed<QWidget>(
            byName, QStringLiteral("picOptions(%1)").arg(i).toLatin1().constData());
    tbsOptions = designed<TabStrip>(byName, "tbsOptions");
    cmdOK = designed<CommandButton>(byName, "cmdOK");
    cmdCancel = designed<CommandButton>(byName, "cmdCancel");
    Frame1 = designed<QGroupBox>(byName, "Frame1");
    Option1 = designed<OptionButton>(byName, "Option1");
    Option2 = designed<OptionButton>(byName, "Option2");
    Option3 = designed<OptionButton>(byName, "Option3");
    Option4 = designed<OptionButton>(byName, "Option4");
    Option5 = designed<OptionButton>(byName, "Option5");
    Check1 = designed<QCheckBox>(byName, "Check1");
    Check2 = designed<QCheckBox>(byName, "Check2");
    Check3 = designed<QCheckBox>(byName, "Check3");
    Check4 = designed<QCheckBox>(byName, "Check4");
    Check5 = designed<QCheckBox>(byName, "Check5");
    Combo1 = designed<DropDownList>(byName, "Combo1");
    Combo2 = designed<DropDownList>(byName, "Combo2");
    Combo3 = designed<DropDownList>(byName, "Combo3");
    Combo5 = designed<DropDownList>(byName, "Combo5");
    Combo6 = designed<DropDownList>(byName, "Combo6");
    Label8 = designed<ContactLabel>(byName, "Label8");
    Label9 = designed<ContactLabel>(byName, "Label9");
    for (const SwatchRow &swatch : kSwatches) {
        daySwatches.append(designed<ColourSwatch>(byName, swatch.day));
        monthSwatches.append(designed<ColourSwatch>(byName, swatch.month));
    }

    // The pages lie over the tab strip's pane, below its row of tabs.
    tbsOptions->lower();
    for (const TabRow &tab : kTabs)
        tbsOptions->addTab(text(tab.caption), text(tab.key), text(tab.toolTip));
    tbsOptions->setSelectedIndex(1);

    for (const BuddyRow &row : kListLabels)
        designed<QLabel>(byName, row.label)->setBuddy(designed<DropDownList>(byName, row.list));

    // The first-day and length lists hold item data 0; the size lists hold their numbers.
    const auto zero = [](const auto &) { return 0; };
    const auto entry = [](const auto &row) { return row.entry; };
    const auto sizeText = [](const SizeRow &row) { return row.text; };
    const auto sizeData = [](const SizeRow &row) { return row.itemData; };
    fill(Combo1, Designed::kWeekdays, entry, zero, true);
    fill(Combo2, Designed::kDayNameLengths, entry, zero);
    fill(Combo3, kSizes, sizeText, sizeData);
    fill(Combo5, Designed::kMonthNameLengths, entry, zero);
    fill(Combo6, kSizes, sizeText, sizeData);

    showLanguage(Designed::kInterfaceLanguages[0]);
    Option1->setChecked(true);

    auto *text1 = designed<TextBox>(byName, "Text1");
    auto *text2 = designed<TextBox>(byName, "Text2");
    // The texts keep their CR LF line ends; the editor shows a line break for each.
    text1->setPlainText(aboutText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    text2->setPlainText(thanksText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QTextCursor all(text1->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);

    const auto placeContact = [](ContactLabel *label, const QString &caption, quint32 colour) {
        // Sized to its text about the designed centre, so any address stays centred.
        const double centre = label->x() + label->width() / 2.0;
        label->setText(caption);
        DesignedFace::keep(label, {{QPalette::WindowText, Colour::toQColor(colour, {})}});
        label->adjustSize();
        label->move(qRound(centre - label->width() / 2.0), label->y());
    };
    // The links' blue and red are fixed: on a dark desktop their frame takes the light
    // palette they were chosen against (see designedface.h).
    auto *contacts = designed<FrameBox>(byName, "Frame5");
    DesignedFace::keep(contacts);
    contacts->setAutoFillBackground(true);
    placeContact(Label8, text(BuildSettings::WebSite), 0x00FF0000);
    placeContact(Label9, text(BuildSettings::ContactEmail), 0x000000FF);
    // The e-mail link is the one that acts, so the keyboard can reach it as well.
    Label9->setFocusPolicy(Qt::StrongFocus);

    orderFocus();
    Option1->updateTabStop();
    Option4->updateTabStop();
}

void frmOptions::orderFocus()
{
    // The tabs first, then each page's controls in tab order, then OK and Cancel; the pages
    // that are away are disabled, so Tab passes over them.
    QList<QWidget *> order{tbsOptions->tabBar()};
    for (int page : {0, 1, 2})
        for (QWidget *w : picOptions[page]->findChildren<QWidget *>())
            if (w->focusPolicy() & Qt::TabFocus)
                order.append(w);
    order << cmdOK << cmdCancel;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

