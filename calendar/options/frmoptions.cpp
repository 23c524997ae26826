#include "frmoptions.h"

#include "buildsettings.h"
#include "calendarview.h"
#include "images.h"
#include "options/aboutsettings.h"
#include "optionswidgets.h"
#include "pendingsettings.h"
#include "programstarter.h"
#include "tabstrip.h"
#include "twips.h"
#include "units.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QRadioButton>
#include <QScreen>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

using P = CalendarView::Property;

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

    {"Frame1",        Kind::Frame,     "picOptions(0)", "Interface",            0,  120, 3375,  615},
    {"Option1",       Kind::Option,    "Frame1",        "&English",           120,  240,  975,  255},
    {"Option2",       Kind::Option,    "Frame1",        "&Russian",          1080,  240,  975,  255},
    {"Option3",       Kind::Option,    "Frame1",        "&Turkish",          2160,  240, 1095,  255},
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

// The list entries in stored order; each entry's item data beside it.
struct EntryRow
{
    const char *text;
    int itemData;
};
constexpr EntryRow kFirstDays[] = {
    {"1 Monday", 0}, {"2 Tuesday", 0}, {"3 Wednesday", 0}, {"4 Thursday", 0},
    {"5 Friday", 0}, {"6 Saturday", 0}, {"7 Sunday", 0},
};
constexpr EntryRow kDayLengths[] = {{"Short", 0}, {"Medium", 0}, {"Full", 0}};
constexpr EntryRow kMonthLengths[] = {{"Short", 0}, {"Full", 0}};
constexpr EntryRow kSizes[] = {
    {"8", 8}, {"9", 9}, {"10", 10}, {"11", 11}, {"12", 12}, {"14", 14}, {"16", 16},
    {"18", 18}, {"20", 20}, {"22", 22}, {"24", 24}, {"26", 26}, {"28", 28}, {"36", 36},
    {"48", 48}, {"72", 72},
};

// The captions each language button gives the interface frame and the three buttons.
struct LanguageRow
{
    qint16 code;
    const char *frame;
    const char *english;
    const char *russian;
    const char *turkish;
};
constexpr LanguageRow kLanguages[] = {
    {1, "Interface", "&English", "&Russian", "&Turkish"},
    {2, "Интерфейс", "&Англ.", "&Русский", "&Туркский"},
    {3, "Interfeys", "&Ingilizce", "&Rusca", "&Tъrkce"},
};

// What the load selects for each value the view reports, in the order it tests them.
struct ReadRow
{
    int value;
    const char *entry;
};
constexpr ReadRow kFirstWeekdays[] = {
    {2, "1 Monday"}, {3, "2 Tuesday"}, {4, "3 Wednesday"}, {5, "4 Thursday"},
    {6, "5 Friday"}, {7, "6 Saturday"}, {1, "7 Sunday"},
};
constexpr ReadRow kDayNameLengths[] = {{0, "Short"}, {1, "Medium"}, {2, "Full"}};
constexpr ReadRow kMonthNameLengths[] = {{2, "Full"}, {0, "Short"}};
// clang-format on

constexpr float PageLeftShown = 210;
constexpr float PageLeftAway = -20000;

// "MS Sans Serif" 8.25 pt where it exists; elsewhere a face of the same narrow build, so
// that captions fit the designed sizes. 8.25 pt is 165 twips, 11 pixels at our scale.
QFont designedFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial"), QStringLiteral("Helvetica")});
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

QVariant int16(qint16 value)
{
    return QVariant::fromValue(value);
}

// Each line ended by CR LF, as the texts are kept.
QString linesOf(std::initializer_list<const char *> lines)
{
    QString all;
    for (const char *line : lines)
        all += text(line) + QStringLiteral("\r\n");
    return all;
}

void fill(QComboBox *list, const EntryRow *begin, const EntryRow *end, bool sorted)
{
    for (const EntryRow *row = begin; row != end; ++row)
        list->addItem(text(row->text), row->itemData);
    if (sorted)
        list->model()->sort(0);
    list->setCurrentIndex(-1);
}

template <std::size_t N>
void fill(QComboBox *list, const EntryRow (&rows)[N], bool sorted = false)
{
    fill(list, rows, rows + N, sorted);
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
        w = new QRadioButton(caption, container);
        w->setStyle(DesignedStyle::instance());
        break;
    case Kind::Check:
        w = new QCheckBox(caption, container);
        w->setStyle(DesignedStyle::instance());
        break;
    case Kind::Label: {
        auto *label = new QLabel(caption, container);
        label->adjustSize();
        label->move(designed.topLeft());
        w = label;
        break;
    }
    case Kind::Combo:
        w = new QComboBox(container);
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
        picture->setPixmap(icon);
        picture->setGeometry(QRect(designed.topLeft(), icon.size()));
        w = picture;
        break;
    }
    case Kind::Text: {
        auto *box = new QTextEdit(container);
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
        label->setCursor(QCursor(Images::pixmap(QStringLiteral(":/hand-cursor.xpm"), "xpm"), 12, 4));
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
    setWindowTitle(QStringLiteral("Options"));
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
        QWidget *container = byName.value(text(row.container));
        Q_ASSERT(container);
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

    auto find = [&](const char *name) { return byName.value(text(name)); };
    for (int i = 0; i < 3; ++i)
        picOptions[i] = find(QStringLiteral("picOptions(%1)").arg(i).toLatin1().constData());
    tbsOptions = static_cast<TabStrip *>(find("tbsOptions"));
    cmdOK = static_cast<CommandButton *>(find("cmdOK"));
    cmdCancel = static_cast<CommandButton *>(find("cmdCancel"));
    Frame1 = static_cast<QGroupBox *>(find("Frame1"));
    Option1 = static_cast<QRadioButton *>(find("Option1"));
    Option2 = static_cast<QRadioButton *>(find("Option2"));
    Option3 = static_cast<QRadioButton *>(find("Option3"));
    Option4 = static_cast<QRadioButton *>(find("Option4"));
    Option5 = static_cast<QRadioButton *>(find("Option5"));
    Check1 = static_cast<QCheckBox *>(find("Check1"));
    Check2 = static_cast<QCheckBox *>(find("Check2"));
    Check3 = static_cast<QCheckBox *>(find("Check3"));
    Check4 = static_cast<QCheckBox *>(find("Check4"));
    Check5 = static_cast<QCheckBox *>(find("Check5"));
    Combo1 = static_cast<QComboBox *>(find("Combo1"));
    Combo2 = static_cast<QComboBox *>(find("Combo2"));
    Combo3 = static_cast<QComboBox *>(find("Combo3"));
    Combo5 = static_cast<QComboBox *>(find("Combo5"));
    Combo6 = static_cast<QComboBox *>(find("Combo6"));
    Label8 = static_cast<ContactLabel *>(find("Label8"));
    Label9 = static_cast<ContactLabel *>(find("Label9"));

    // The pages lie over the tab strip's pane, below its row of tabs.
    tbsOptions->lower();
    for (const TabRow &tab : kTabs)
        tbsOptions->addTab(text(tab.caption), text(tab.key), text(tab.toolTip));
    tbsOptions->setSelectedIndex(1);

    fill(Combo1, kFirstDays, true);
    fill(Combo2, kDayLengths);
    fill(Combo3, kSizes);
    fill(Combo5, kMonthLengths);
    fill(Combo6, kSizes);

    Option1->setChecked(true);

    auto *text1 = static_cast<QTextEdit *>(find("Text1"));
    auto *text2 = static_cast<QTextEdit *>(find("Text2"));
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
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Colour::toQColor(colour, palette));
        label->setPalette(palette);
        label->adjustSize();
        label->move(qRound(centre - label->width() / 2.0), label->y());
    };
    placeContact(Label8, text(BuildSettings::WebSite), 0x00FF0000);
    placeContact(Label9, text(BuildSettings::ContactEmail), 0x000000FF);
    // The e-mail link is the one that acts, so the keyboard can reach it as well.
    Label9->setFocusPolicy(Qt::StrongFocus);

    orderFocus();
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

void frmOptions::connectHandlers()
{
    connect(tbsOptions, &TabStrip::click, this, &frmOptions::tbsOptionsClick);
    connect(cmdOK, &QPushButton::clicked, this, &frmOptions::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOptions::cmdCancelClick);
    connect(Label9, &ContactLabel::clicked, this, &frmOptions::label9Click);

    const QRadioButton *languages[] = {Option1, Option2, Option3};
    for (int row = 0; row < 3; ++row)
        connect(languages[row], &QRadioButton::toggled, this,
                [this, row](bool selected) { languageClick(row, selected); });
    connect(Option4, &QRadioButton::toggled, this, &frmOptions::option4Click);
    connect(Option5, &QRadioButton::toggled, this, &frmOptions::option5Click);

    connect(Check1, &QCheckBox::toggled, this, [this] { gridBoxClick(Check1); });
    connect(Check2, &QCheckBox::toggled, this, [this] { gridBoxClick(Check2); });
    connect(Check3, &QCheckBox::toggled, this, &frmOptions::check3Click);
    connect(Check4, &QCheckBox::toggled, this, &frmOptions::check4Click);
    connect(Check5, &QCheckBox::toggled, this, &frmOptions::check5Click);

    connect(Combo1, &QComboBox::currentIndexChanged, this, &frmOptions::combo1Click);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &frmOptions::combo2Click);
    connect(Combo3, &QComboBox::currentIndexChanged, this, &frmOptions::combo3Click);
    connect(Combo5, &QComboBox::currentIndexChanged, this, &frmOptions::combo5Click);
    connect(Combo6, &QComboBox::currentIndexChanged, this, &frmOptions::combo6Click);

    for (const SwatchRow &row : kSwatches) {
        auto *day = findChild<ColourSwatch *>(text(row.day));
        auto *month = findChild<ColourSwatch *>(text(row.month));
        connect(day, &ColourSwatch::clicked, this, [this, day] { daySwatchClick(day); });
        connect(month, &ColourSwatch::clicked, this, [this, month] { monthSwatchClick(month); });
    }
}

// ---- The load handler ------------------------------------------------------------------

QPointF frmOptions::centredPosition(QSizeF screen, QSizeF outer)
{
    // Single precision, as the window's measures are kept.
    const float left = (float(screen.width()) - float(outer.width())) / 2.0f;
    const float top = (float(screen.height()) - float(outer.height())) / 2.0f;
    return {left, top};
}

void frmOptions::load(QScreen *screen, QSize frameExtra)
{
    centre(screen, frameExtra);

    // A fresh dialog shows English, hidden date selectors and no style until the view says
    // otherwise; record that, so that OK never applies a choice from a cancelled opening.
    m_pending.TLang = int16(1);
    m_pending.DateSelect = int16(0);
    m_pending.CalStyle = QVariant();

    readView();

    // Until the first switch three pages would lie over one another; show tab 1's alone.
    tbsOptionsClick();
    tbsOptions->tabBar()->setFocus();
}

void frmOptions::centre(QScreen *screen, QSize frameExtra)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // The frame is known once the window has been shown; before that, as measured earlier.
    QSize outer = frameGeometry().size();
    if (outer == size() && frameExtra.isValid())
        outer += frameExtra;
    const QPointF twips = centredPosition(
        QSizeF(Twips::fromPixels(area.width()), Twips::fromPixels(area.height())),
        QSizeF(Twips::fromPixels(outer.width()), Twips::fromPixels(outer.height())));
    move(area.x() + px(float(twips.x())), area.y() + px(float(twips.y())));
}

void frmOptions::readView()
{
    const auto number = [this](P id) { return m_view.get(id).toInt(); };
    const auto flag = [this](P id) { return m_view.get(id).toBool(); };

    for (const ReadRow &row : kFirstWeekdays)
        if (number(P::FirstWeekday) == row.value)
            Combo1->setCurrentText(text(row.entry));

    for (const ReadRow &row : kDayNameLengths)
        if (number(P::DayNameLength) == row.value)
            Combo2->setCurrentText(text(row.entry));

    if (flag(P::DateSelectors))
        Check5->setChecked(true);
    if (!flag(P::DateSelectors))
        Check5->setChecked(false);

    if (number(P::CellEffect) == 0)
        Option4->setChecked(true);

    if (!flag(P::VerticalGrid) && flag(P::HorizontalGrid)) {
        Check1->setChecked(true);
        Check2->setChecked(false);
    }
    if (flag(P::VerticalGrid) && !flag(P::HorizontalGrid)) {
        Check1->setChecked(false);
        Check2->setChecked(true);
    }
    if (flag(P::VerticalGrid) && flag(P::HorizontalGrid)) {
        Check1->setChecked(true);
        Check2->setChecked(true);
    }

    if (number(P::CellEffect) == 2) {
        Option5->setChecked(true);
        Check3->setChecked(true);
        Check4->setChecked(false);
    }
    if (number(P::CellEffect) == 1) {
        Option5->setChecked(true);
        Check3->setChecked(false);
        Check4->setChecked(true);
    }

    for (const ReadRow &row : kMonthNameLengths)
        if (number(P::MonthNameLength) == row.value)
            Combo5->setCurrentText(text(row.entry));

    // Each pending colour starts as the view's own, so an OK without a swatch click leaves
    // both colours as they were.
    m_pending.DayCol = QVariant::fromValue(Pending::toColour(m_view.get(P::DayColor)));
    m_pending.MonCol = QVariant::fromValue(Pending::toColour(m_view.get(P::MonthColor)));
}

// ---- Window, tab strip and buttons -------------------------------------------------------

bool frmOptions::eventFilter(QObject *watched, QEvent *event)
{
    // A key goes to the focused control first and then up through its containers while they
    // ignore it; the key-down handler sees each press at its first arrival only.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        const Previewed press{event, key->key(), key->modifiers()};
        if (!(press == m_previewed)) {
            m_previewed = press;
            formKeyDown(key);
        }
    } else if (event->type() == QEvent::KeyRelease) {
        m_previewed = {}; // the next press of this key is a new one, wherever it is kept
    }
    return QDialog::eventFilter(watched, event); // the key goes on unchanged
}

void frmOptions::formKeyDown(const QKeyEvent *event)
{
    const auto shift = event->modifiers()
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (event->key() != Qt::Key_Tab || shift != Qt::ControlModifier)
        return;
    const int selected = tbsOptions->selectedIndex();
    const int count = tbsOptions->count();
    tbsOptions->setSelectedIndex(selected == count ? 1 : selected + 1);
}

void frmOptions::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        cmdCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmOptions::tbsOptionsClick()
{
    const int count = tbsOptions->count();
    for (int i = 0; i < count; ++i) {
        QWidget *page = picOptions[i];
        const bool shown = i == tbsOptions->selectedIndex() - 1;
        page->move(px(shown ? PageLeftShown : PageLeftAway), page->y());
        page->setEnabled(shown);
    }
}

void frmOptions::cmdOKClick()
{
    Pending::apply(m_pending, m_view);
    accept();
}

void frmOptions::cmdCancelClick()
{
    reject();
}

void frmOptions::label9Click()
{
    m_starter.start(QStringLiteral("explorer mailto:") + Label9->text(),
                    WindowStyle::MinimizedWithFocus, this);
}

// ---- Handlers that record pending settings ----------------------------------------------

void frmOptions::languageClick(int row, bool selected)
{
    if (!selected)
        return;
    const LanguageRow &language = kLanguages[row];
    m_pending.TLang = int16(language.code);
    Frame1->setTitle(text(language.frame));
    Option1->setText(text(language.english));
    Option2->setText(text(language.russian));
    Option3->setText(text(language.turkish));
}

void frmOptions::option4Click(bool selected)
{
    if (!selected)
        return;
    storeGridStyle();
}

void frmOptions::option5Click(bool selected)
{
    if (!selected)
        return;
    if (!Check3->isChecked() && !Check4->isChecked())
        Check4->setChecked(true);
    if (Check3->isChecked())
        m_pending.CalStyle = int16(StyleCode::Pressed);
    if (Check4->isChecked())
        m_pending.CalStyle = int16(StyleCode::Raised);
}

void frmOptions::gridBoxClick(QCheckBox *clicked)
{
    // The last grid box left checked cannot be unchecked; putting it back runs this handler
    // again, nested, before the lines below.
    if (!Check1->isChecked() && !Check2->isChecked())
        clicked->setChecked(true);
    if (!Option4->isChecked())
        return;
    storeGridStyle();
}

void frmOptions::storeGridStyle()
{
    if (Check1->isChecked() && !Check2->isChecked())
        m_pending.CalStyle = int16(StyleCode::HorizontalGrid);
    if (Check2->isChecked() && !Check1->isChecked())
        m_pending.CalStyle = int16(StyleCode::VerticalGrid);
    if (Check1->isChecked() && Check2->isChecked())
        m_pending.CalStyle = int16(StyleCode::BothGrids);
}

void frmOptions::check3Click()
{
    // Pressed and Raised exclude each other; the nested run of the other box's handler
    // finds this box already set and ends there.
    if (Check3->isChecked()) {
        Check4->setChecked(false);
        m_pending.CalStyle = int16(StyleCode::Pressed);
    }
    if (!Check3->isChecked()) {
        Check4->setChecked(true);
        m_pending.CalStyle = int16(StyleCode::Raised);
    }
}

void frmOptions::check4Click()
{
    if (Check4->isChecked()) {
        Check3->setChecked(false);
        m_pending.CalStyle = int16(StyleCode::Raised);
    }
    if (!Check4->isChecked()) {
        Check3->setChecked(true);
        m_pending.CalStyle = int16(StyleCode::Pressed);
    }
}

void frmOptions::check5Click()
{
    if (Check5->isChecked())
        m_pending.DateSelect = int16(1);
    if (!Check5->isChecked())
        m_pending.DateSelect = int16(0);
}

void frmOptions::combo1Click(int index)
{
    if (index >= 0)
        m_pending.FirstDay = Combo1->itemText(index);
}

void frmOptions::combo2Click(int index)
{
    if (index >= 0)
        m_pending.DayLen = Combo2->itemText(index);
}

void frmOptions::combo3Click(int index)
{
    if (index >= 0)
        m_pending.DaySize = Pending::leadingNumber(Combo3->itemText(index));
}

void frmOptions::combo5Click(int index)
{
    if (index >= 0)
        m_pending.MonLen = Combo5->itemText(index);
}

void frmOptions::combo6Click(int index)
{
    if (index >= 0)
        m_pending.MonSize = Pending::leadingNumber(Combo6->itemText(index));
}

void frmOptions::daySwatchClick(const ColourSwatch *swatch)
{
    m_pending.DayCol = QVariant::fromValue(qint32(swatch->colour()));
}

void frmOptions::monthSwatchClick(const ColourSwatch *swatch)
{
    m_pending.MonCol = QVariant::fromValue(qint32(swatch->colour()));
}
