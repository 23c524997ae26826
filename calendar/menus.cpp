/*
 * Builds the main window's menu bar from one constant table and rewrites its captions when the
 * interface language changes. The constructor walks the table once, creating menus, actions,
 * shortcuts and mark groups, and files each action under its item's number. Triggering one of the
 * three language actions runs a switch, which follows that language's own write order, takes each
 * caption from the same table and moves the language mark at a set step. The item's numeric value
 * indexes both the table and the stored actions, so table and enum must stay in the same order.
 */
#include "menus.h"

#include "desktopwindow.h"
#include "menubar.h"

#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <span>

namespace Menus {
namespace {

// Null rather than an empty string: setCaption skips a null, whereas an empty string would be
// written and blank the title.
constexpr const char *Unchanged = nullptr;

// None leaves an action uncheckable. Off and On both make it checkable and put it in its submenu's
// group; they differ only in the starting state.
enum class Mark { None, Off, On };
constexpr Mark None = Mark::None, Off = Mark::Off, On = Mark::On;

// A row's position must equal its item's enum value, because row() looks it up by index; the size
// check below catches a missing row but not two swapped ones. A menu's row must also come before
// the rows of its children, which the constructor attaches to it.
struct ItemRow
{
    Item item;
    const char *name;
    Item parent;        // Form1 for the menu bar
    // Shortcuts are set only on rows where this is false.
    bool isMenu;
    int shortcut;       // a QKeyCombination as int, 0 for none
    Mark mark;
    const char *designed;
    // Indexed by the value of Language, so the columns must keep that enum's order.
    std::array<const char *, 3> captions; // English, Russian, Turkish switch
};

// As a plain int, it combines with a key into the int that a row holds: Ctrl | Qt::Key_E is
// 0x04000000 | 0x45 = 0x04000045.
constexpr int Ctrl = int(Qt::CTRL);

// clang-format off
// The tree in display order; the last three columns are what each language switch writes.
constexpr ItemRow kItems[] = {
    // A designed caption of "-" makes a separator, which shows no text.
    // item            name        parent           menu   shortcut           mark  designed               English                Russian                Turkish
    {Item::Form1,     "Form1",     Item::Form1,     false, 0,                 None, "Orvane Calendar",     {"Orvane Calendar",    "Орване календарь",   "Orvane Takvim"}},
    {Item::F,         "F",         Item::Form1,     true,  0,                 None, "&File",               {"&File",              "&Файл",              Unchanged}},
    {Item::UpDate,    "UpDate",    Item::F,         false, 0,                 None, "&Update",             {"Update",             "Обновить",           "Yenile"}},
    {Item::line1,     "line1",     Item::F,         false, 0,                 None, "-",                   {Unchanged,            Unchanged,            Unchanged}},
    {Item::x,         "x",         Item::F,         false, Qt::Key_F12,       None, "&Exit",               {"E&xit",              "В&ыход",             Unchanged}},
    {Item::view,      "view",      Item::Form1,     true,  0,                 None, "&View",               {Unchanged,            "Вид",                Unchanged}},
    {Item::Language,  "Language",  Item::view,      true,  0,                 None, "Lang./Язык/Dil",      {"Lang./Язык/Dil",     "Язык/Lang./Dil",     "Dil/Lang./Язык"}},
    {Item::English,   "English",   Item::Language,  false, Ctrl | Qt::Key_E,  On,   "&English",            {"&English",           "&Англиский",         "&Ingilizce"}},
    {Item::Russian,   "Russian",   Item::Language,  false, Ctrl | Qt::Key_R,  Off,  "&Russian",            {"&Russian",           "&Русский",           "&Rusca"}},
    {Item::Turkish,   "Turkish",   Item::Language,  false, Ctrl | Qt::Key_T,  Off,  "&Turkish",            {"Turkish",            "Турецкий",           "Tьrkce"}},
    {Item::C,         "C",         Item::Form1,     true,  0,                 None, "&Configuration",      {"&Configuration",     "&Настройки",         "&Kurulush"}},
    {Item::Options,   "Options",   Item::C,         false, 0,                 None, "&Options...",         {Unchanged,            Unchanged,            Unchanged}},
    {Item::First_Day, "First_Day", Item::C,         true,  0,                 None, "&1st day",            {"&1st day",           "1ый день",           "&Эдл път"}},
    {Item::Mon,       "Mon",       Item::First_Day, false, 0,                 On,   "&Monday",             {"&Monday",            "Понедельник",        "Pazartesi"}},
    {Item::Tue,       "Tue",       Item::First_Day, false, 0,                 Off,  "&Tuesday",            {"&Tuesday",           "Вторник",            "Salэ"}},
    {Item::Wed,       "Wed",       Item::First_Day, false, 0,                 Off,  "&Wednesday",          {"&Wednesday",         "Среда",              "Зarsamba"}},
    {Item::Thu,       "Thu",       Item::First_Day, false, 0,                 Off,  "T&hursday",           {"T&hursday",          "Четверг",            "Persembe"}},
    {Item::Fri,       "Fri",       Item::First_Day, false, 0,                 Off,  "&Friday",             {"&Friday",            "Пятница",            "Cuma"}},
    {Item::Sat,       "Sat",       Item::First_Day, false, 0,                 Off,  "S&aturday",           {"S&aturday",          "Субота",             "Cumartesi"}},
    {Item::Sun,       "Sun",       Item::First_Day, false, 0,                 Off,  "S&unday",             {"S&unday",            "Воскресенье",        "Pazar"}},
    {Item::H,         "H",         Item::Form1,     true,  0,                 None, "&Help",               {"&Help",              "&Справка",           "&Yardim"}},
    {Item::Whatsnew,  "Whatsnew",  Item::H,         false, Qt::Key_F3,        None, "&What's new",         {"&What's New",        "О&бновления",        "&Yenilikler"}},
    {Item::line2,     "line2",     Item::H,         false, 0,                 None, "-",                   {Unchanged,            Unchanged,            Unchanged}},
    {Item::A,         "A",         Item::H,         false, Qt::Key_F1,        None, "&About",              {"&About",             "&О программе",       "&Proqram hakda"}},
};
// clang-format on

static_assert(std::size(kItems) == ItemCount);

// The order in which each switch writes. Marks, a value past the items, stands for the step
// that sets the three language marks.
constexpr auto Marks = static_cast<Item>(ItemCount);
// Leaves out the view title, whose English caption is Unchanged: after a switch from Russian to
// English it still reads "Вид".
constexpr Item kEnglishOrder[] = {
    Item::Form1, Marks, Item::Turkish, Item::UpDate, Item::F, Item::x, Item::Language,
    Item::English, Item::Russian, Item::H, Item::A, Item::Whatsnew, Item::C, Item::First_Day,
    Item::Mon, Item::Tue, Item::Wed, Item::Thu, Item::Fri, Item::Sat, Item::Sun};
constexpr Item kRussianOrder[] = {
    Item::Form1, Marks, Item::Turkish, Item::UpDate, Item::F, Item::x, Item::Language,
    Item::English, Item::Russian, Item::H, Item::A, Item::Whatsnew, Item::C, Item::First_Day,
    Item::Mon, Item::Tue, Item::Wed, Item::Thu, Item::Fri, Item::Sat, Item::Sun, Item::view};
// Leaves out F, x and view, which have no Turkish caption, so they keep the text of the language
// shown before.
constexpr Item kTurkishOrder[] = {
    Item::Turkish, Item::Form1, Marks, Item::UpDate, Item::Language, Item::English,
    Item::Russian, Item::H, Item::A, Item::Whatsnew, Item::C, Item::First_Day,
    Item::Mon, Item::Tue, Item::Wed, Item::Thu, Item::Fri, Item::Sat, Item::Sun};

// The spans point at constants with static storage, so they stay valid after the return.
std::span<const Item> writeOrder(Language language)
{
    switch (language) {
    case Language::English: return kEnglishOrder;
    case Language::Russian: return kRussianOrder;
    case Language::Turkish: return kTurkishOrder;
    }
    // Reached only by a value outside the enumerators; the empty span makes such a switch write
    // nothing.
    return {};
}

// Takes real items only. Marks equals ItemCount, one past the last row, so switchLanguage must
// divert it before any caption lookup.
const ItemRow &row(Item item)
{
    return kItems[int(item)];
}

} // namespace

const char *switchCaption(Item item, Language language)
{
    return row(item).captions[size_t(language)];
}

const char *designedCaption(Item item)
{
    return row(item).designed;
}

} // namespace Menus

using namespace Menus;

// Being a child of the window, this object is deleted along with it, as are the groups it parents.
MainMenus::MainMenus(QMainWindow &window)
    : QObject(&window)
    , m_window(window)
{
    // Must come before the first window.menuBar() call below, which would otherwise create a plain
    // QMenuBar.
    window.setMenuBar(new MenuBar(&window));
    std::array<QMenu *, ItemCount> menus{};
    std::array<QActionGroup *, ItemCount> markGroups{}; // by parent: one mark per submenu
    for (const ItemRow &r : kItems) {
        // The window caption has no action, so its slot in m_actions stays null.
        if (r.item == Item::Form1)
            continue;
        const QString caption = QString::fromUtf8(r.designed);
        QAction *action = nullptr;
        if (r.isMenu) {
            QMenu *menu = r.parent == Item::Form1
                              ? window.menuBar()->addMenu(caption)
                              : menus[size_t(r.parent)]->addMenu(caption);
            menu->setObjectName(QLatin1String(r.name));
            menus[size_t(r.item)] = menu;
            action = menu->menuAction();
        } else {
            QMenu *parent = menus[size_t(r.parent)];
            // Comparing with a QLatin1String compares the text; two bare char pointers would
            // compare addresses. A separator is an action too, so its slot is filled like the
            // others.
            action = r.designed == QLatin1String("-") ? parent->addSeparator()
                                                       : parent->addAction(caption);
            if (r.shortcut)
                action->setShortcut(QKeySequence(r.shortcut));
            // Shortcuts fire from anywhere in the window while its menus are closed; an open
            // menu takes the keys, as menus do.
            window.addAction(action);
        }
        action->setObjectName(QLatin1String(r.name));
        action->setCheckable(r.mark != Mark::None);
        action->setChecked(r.mark == Mark::On);
        if (r.mark != Mark::None) {
            // A reference into the array, so the group made for the first marked row is found by
            // its siblings: the languages share the one at Language, the weekdays the one at
            // First_Day.
            QActionGroup *&group = markGroups[size_t(r.parent)];
            if (!group)
                group = new QActionGroup(this);
            group->addAction(action);
        }
        m_actions[size_t(r.item)] = action;
    }

    // Connected to triggered, not toggled: the setChecked call inside switchLanguage emits only
    // toggled, so a switch cannot start another.
    connect(action(Item::English), &QAction::triggered, this,
            [this] { switchLanguage(Language::English); });
    connect(action(Item::Russian), &QAction::triggered, this,
            [this] { switchLanguage(Language::Russian); });
    connect(action(Item::Turkish), &QAction::triggered, this,
            [this] { switchLanguage(Language::Turkish); });
}

// Returns null for Form1; pass real items only, since the index is not checked.
QAction *MainMenus::action(Item item) const
{
    return m_actions[size_t(item)];
}

void MainMenus::setCaption(Item item, Language language)
{
    const char *caption = switchCaption(item, language);
    if (!caption)
        return;
    // Form1 has no action to carry text, so its caption goes to the window instead.
    if (item == Item::Form1)
        DesktopWindow::setCaption(m_window, QString::fromUtf8(caption));
    else
        action(item)->setText(QString::fromUtf8(caption));
}

void MainMenus::switchLanguage(Language language)
{
    for (Item item : writeOrder(language)) {
        if (item != Marks) {
            setCaption(item, language);
            continue;
        }
        // The three share one exclusive group: marking one clears the other two.
        constexpr Item marked[] = {Item::English, Item::Russian, Item::Turkish};
        // The array repeats the order of Language, so its value picks the action: Russian is 1,
        // giving Item::Russian. This also moves the mark when the switch is called from code
        // rather than from the menu.
        action(marked[size_t(language)])->setChecked(true);
    }
}
