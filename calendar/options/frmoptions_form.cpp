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
#include <QRadioButton>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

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
    Picture,   // the program icon, sized to the picture
    Text,      // multi-line, borderless, vertical scroll bar
    Contact,   // centred, underlined, sized to its text, hand pointer
};

// Where the dialog keeps a control that its code uses after the build: a member of the
// control's own class, or its place in the control array picOptions; nothing for the rest.
template <class W>
using Member = W *OptionsControls::*;
struct Page
{
    int index;
    constexpr bool operator==(const Page &) const = default;
};
using Kept = std::variant<std::monostate, Page, Member<TabStrip>, Member<CommandButton>,
                          Member<QGroupBox>, Member<OptionButton>, Member<QCheckBox>,
                          Member<DropDownList>, Member<TextBox>, Member<ContactLabel>>;

struct ControlRow
{
    const char *name;
    Kind kind;
    const char *container; // "" for the dialog's client area
    const char *caption;
    float left, top, width, height;
    Kept kept = {}; // where the code uses the control after the build
};

template <class... Handlers>
struct Overloaded : Handlers...
{
    using Handlers::operator()...;
};

// clang-format off
// The captions and texts below are the design's own, kept letter for letter, its spellings
// too: "Lenght:", "As &gird", "&Mont", "Confiq", "Help wit", and the thanks' "it's", "gived"
// and "thinks".

// Top-level controls in their stored order, then each page's controls.
constexpr ControlRow kControls[] = {
    // name           kind             container        caption              left   top  width height  kept as
    {"picOptions(0)", Kind::Page,      "",              "",                   120,  480, 3495, 2985, Page{0}},
    {"cmdCancel",     Kind::Button,    "",              "Cancel",            2760, 3600,  855,  255, &OptionsControls::cmdCancel},
    {"cmdOK",         Kind::Button,    "",              "OK",                1800, 3600,  855,  255, &OptionsControls::cmdOK},
    {"picOptions(2)", Kind::Page,      "",              "",                   120,  600, 3480, 2940, Page{2}},
    {"picOptions(1)", Kind::Page,      "",              "",                   120,  600, 3495, 2895, Page{1}},
    {"tbsOptions",    Kind::TabStrip,  "",              "",                   120,  120, 3495, 3315, &OptionsControls::tbsOptions},

    // The interface frame and its buttons take their captions from the first language.
    {"Frame1",        Kind::Frame,     "picOptions(0)", "",                     0,  120, 3375,  615, &OptionsControls::Frame1},
    {"Option1",       Kind::Option,    "Frame1",        "",                   120,  240,  975,  255, &OptionsControls::Option1},
    {"Option2",       Kind::Option,    "Frame1",        "",                  1080,  240,  975,  255, &OptionsControls::Option2},
    {"Option3",       Kind::Option,    "Frame1",        "",                  2160,  240, 1095,  255, &OptionsControls::Option3},
    {"fraSample1",    Kind::Frame,     "picOptions(0)", "Calendar",             0,  800, 3375, 1215},
    {"Option4",       Kind::Option,    "fraSample1",    "As &gird",           240,  240,  855,  255, &OptionsControls::Option4},
    {"Option5",       Kind::Option,    "fraSample1",    "As &cells",         1920,  240,  855,  195, &OptionsControls::Option5},
    {"Check1",        Kind::Check,     "fraSample1",    "&Horizontal",        240,  600, 1215,  255, &OptionsControls::Check1},
    {"Check2",        Kind::Check,     "fraSample1",    "&Vertical",          240,  840,  975,  255, &OptionsControls::Check2},
    {"Check3",        Kind::Check,     "fraSample1",    "Pr&essed",          1920,  600,  975,  255, &OptionsControls::Check3},
    {"Check4",        Kind::Check,     "fraSample1",    "Ra&ised",           1920,  840,  975,  195, &OptionsControls::Check4},
    {"Frame2",        Kind::Frame,     "picOptions(0)", "Other",                0, 2100, 3375,  855},
    {"Check5",        Kind::Check,     "Frame2",        "&Show date select",  120,  240, 1575,  255, &OptionsControls::Check5},

    {"fraSample2",    Kind::Frame,     "picOptions(1)", "&Day",                 0,    0, 3375, 1395},
    {"Label1",        Kind::Label,     "fraSample2",    "First day:",         120,  240,  630,  195},
    {"Combo1",        Kind::Combo,     "fraSample2",    "",                   120,  480, 1335,  315, &OptionsControls::Combo1},
    {"Label2(0)",     Kind::Label,     "fraSample2",    "Lenght:",           1560,  240,  540,  195},
    {"Combo2",        Kind::Combo,     "fraSample2",    "",                  1560,  480,  975,  315, &OptionsControls::Combo2},
    {"Label3",        Kind::Label,     "fraSample2",    "Size:",             2640,  240,  345,  195},
    {"Combo3",        Kind::Combo,     "fraSample2",    "",                  2640,  480,  615,  315, &OptionsControls::Combo3},
    {"Label6",        Kind::Label,     "fraSample2",    "Color:",             120,  960,  405,  195},
    {"Frame3",        Kind::Frame,     "picOptions(1)", "&Mont",                0, 1440, 3375, 1395},
    {"Label2(1)",     Kind::Label,     "Frame3",        "Lenght:",           1560,  240,  540,  195},
    {"Combo5",        Kind::Combo,     "Frame3",        "",                  1560,  480,  975,  315, &OptionsControls::Combo5},
    {"Label5",        Kind::Label,     "Frame3",        "Size:",             2640,  240,  345,  195},
    {"Combo6",        Kind::Combo,     "Frame3",        "",                  2640,  480,  615,  315, &OptionsControls::Combo6},
    {"Label7",        Kind::Label,     "Frame3",        "Color:",             120,  960,  405,  195},

    {"fraSample3",    Kind::Frame,     "picOptions(2)", "&About",               0,    0, 3375,  915},
    {"Picture1",      Kind::Picture,   "fraSample3",    "",                   120,  240,  480,  480},
    {"Text1",         Kind::Text,      "fraSample3",    "",                   600,  120, 2175,  735, &OptionsControls::Text1},
    {"Picture2",      Kind::Picture,   "fraSample3",    "",                  2760,  240,  480,  480},
    {"Frame4",        Kind::Frame,     "picOptions(2)", "Thanks",               0,  960, 3375,  975},
    {"Text2",         Kind::Text,      "Frame4",        "",                   120,  240, 3135,  615, &OptionsControls::Text2},
    {"Frame5",        Kind::Frame,     "picOptions(2)", "Contacts",             0, 2000, 3375,  855, &OptionsControls::Frame5},
    {"Label8",        Kind::Contact,   "Frame5",        "",                   510,  240, 2355,  195, &OptionsControls::Label8},
    {"Label9",        Kind::Contact,   "Frame5",        "",                   810,  480, 1695,  195, &OptionsControls::Label9},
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

// The Thanks text's lines (Text2); the About text's are settings of the build.
constexpr const char *const kThanks[] = {
    "- to Microsoft for it's calendar OCX that ",
    "  gived me a fantasy.",
    "- to you (all users) for discus & new thinks.",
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
// clang-format on

// The row of the control named `name`, found while compiling: a name that no row has
// does not compile.
consteval std::size_t rowOf(std::string_view name)
{
    for (std::size_t row = 0; row < std::size(kControls); ++row)
        if (name == kControls[row].name)
            return row;
    throw "no control of this name in kControls";
}

// Each row's container as the row that builds it, or TopLevel for the dialog itself.
constexpr std::size_t TopLevel = std::size(kControls);
consteval auto containerRows()
{
    std::array<std::size_t, std::size(kControls)> rows{};
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const std::string_view container = kControls[row].container;
        rows[row] = container.empty() ? TopLevel : rowOf(container);
        if (rows[row] != TopLevel) {
            const Kind kind = kControls[rows[row]].kind;
            if (rows[row] > row || (kind != Kind::Page && kind != Kind::Frame))
                throw "a container is a page or frame built before what it holds";
        }
    }
    return rows;
}
constexpr auto kContainerRows = containerRows();

// Whether makeControl builds a control of this kind as a W.
template <class W>
constexpr bool isBuiltAs(Kind kind)
{
    switch (kind) {
    case Kind::Page: return std::is_base_of_v<W, QWidget>;
    case Kind::Button: return std::is_base_of_v<W, CommandButton>;
    case Kind::TabStrip: return std::is_base_of_v<W, TabStrip>;
    case Kind::Frame: return std::is_base_of_v<W, FrameBox>;
    case Kind::Option: return std::is_base_of_v<W, OptionButton>;
    case Kind::Check: return std::is_base_of_v<W, CheckBox>;
    case Kind::Label:
    case Kind::Picture: return std::is_base_of_v<W, QLabel>;
    case Kind::Combo: return std::is_base_of_v<W, DropDownList>;
    case Kind::Text: return std::is_base_of_v<W, TextBox>;
    case Kind::Contact: return std::is_base_of_v<W, ContactLabel>;
    }
    return false;
}

// Each member is kept by one row, of a kind that is built as the member's class, so the
// build stores every control without a cast that could fail.
consteval bool keptAsBuilt()
{
    for (std::size_t row = 0; row < std::size(kControls); ++row) {
        const ControlRow &control = kControls[row];
        const bool asBuilt = std::visit(
            Overloaded{
                [](std::monostate) { return true; },
                [&](Page page) {
                    return control.kind == Kind::Page && page.index >= 0 && page.index < 3;
                },
                [&]<class W>(Member<W>) { return isBuiltAs<W>(control.kind); },
            },
            control.kept);
        if (!asBuilt)
            return false;
        for (std::size_t other = 0; other < row; ++other)
            if (!std::holds_alternative<std::monostate>(control.kept)
                && kControls[other].kept == control.kept)
                return false;
    }
    return true;
}
static_assert(keptAsBuilt());

// Each list is named after the label above it, for those who cannot see the two together.
struct BuddyRow
{
    std::size_t label;
    std::size_t list;
};
constexpr BuddyRow kListLabels[] = {
    {rowOf("Label1"), rowOf("Combo1")},    {rowOf("Label2(0)"), rowOf("Combo2")},
    {rowOf("Label3"), rowOf("Combo3")},    {rowOf("Label2(1)"), rowOf("Combo5")},
    {rowOf("Label5"), rowOf("Combo6")},
};
static_assert(std::ranges::all_of(kListLabels, [](const BuddyRow &row) {
    return kControls[row.label].kind == Kind::Label && kControls[row.list].kind == Kind::Combo;
}));

// clang-format off
// The two rows of swatches: which name of a column, in which frame, told how, kept where.
struct SwatchLine
{
    const char *SwatchRow::*name;
    std::size_t frame;
    const char *accessiblePrefix;
    QList<ColourSwatch *> OptionsControls::*kept;
};
constexpr SwatchLine kSwatchLines[] = {
    {&SwatchRow::day,   rowOf("fraSample2"), "Day color: ",   &OptionsControls::daySwatches},
    {&SwatchRow::month, rowOf("Frame3"),     "Month color: ", &OptionsControls::monthSwatches},
};
static_assert(std::ranges::all_of(kSwatchLines, [](const SwatchLine &line) {
    return kControls[line.frame].kind == Kind::Frame;
}));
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
QString linesOf(std::span<const char *const> lines)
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

// One swatch of a column, in the day or the month row.
ColourSwatch *makeSwatch(const SwatchRow &column, const SwatchLine &line, QWidget *frame)
{
    auto *swatch = new ColourSwatch(column.colour, frame);
    swatch->setObjectName(text(column.*line.name));
    swatch->setGeometry(px(column.left), px(SwatchTop), px(SwatchSide), px(SwatchSide));
    swatch->setToolTip(text(column.colourName));
    swatch->setAccessibleName(text(line.accessiblePrefix) + text(column.colourName));
    return swatch;
}

} // namespace

QString frmOptions::aboutText()
{
    const char *const lines[] = {AboutSettings::Name,   AboutSettings::Credit,
                                 AboutSettings::Version, "",
                                 AboutSettings::Rights, AboutSettings::Freeware};
    return linesOf(lines);
}

QString frmOptions::thanksText()
{
    return linesOf(kThanks);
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
    // Every control in the tables' order, each into its container and, where the code uses
    // it afterwards, into the member its row names.
    std::array<QWidget *, std::size(kControls)> built{};
    OptionsControls &controls = *this;
    for (std::size_t row = 0; row < built.size(); ++row) {
        const ControlRow &control = kControls[row];
        const std::size_t container = kContainerRows[row];
        QWidget *w = makeControl(control, container == TopLevel ? this : built[container]);
        built[row] = w;
        std::visit(Overloaded{
                       [](std::monostate) {},
                       [&](Page page) { picOptions[page.index] = w; },
                       [&]<class W>(Member<W> member) { controls.*member = static_cast<W *>(w); },
                   },
                   control.kept);
    }
    for (const SwatchRow &column : kSwatches)
        for (const SwatchLine &line : kSwatchLines)
            (controls.*line.kept).append(makeSwatch(column, line, built[line.frame]));

    // The pages lie over the tab strip's pane, below its row of tabs.
    tbsOptions->lower();
    for (const TabRow &tab : kTabs)
        tbsOptions->addTab(text(tab.caption), text(tab.key), text(tab.toolTip));
    tbsOptions->setSelectedIndex(1);

    for (const BuddyRow &row : kListLabels)
        static_cast<QLabel *>(built[row.label])->setBuddy(built[row.list]);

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

    // The texts keep their CR LF line ends; the editor shows a line break for each.
    Text1->setPlainText(aboutText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Text2->setPlainText(thanksText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QTextCursor all(Text1->document());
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
    DesignedFace::keep(Frame5);
    Frame5->setAutoFillBackground(true);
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

