#pragma once

// The main window's menu tree and its three interface languages. A language switch
// rewrites a fixed set of captions and moves the language mark; items a switch does not
// write keep whatever they showed, so the captions are held as a table with "unchanged"
// spelled out rather than as translations.

#include <QObject>

#include <array>

class QAction;
class QMainWindow;
class QMenu;

namespace Menus {

// Every item of the tree, under its designed name; Form1 stands for the window caption.
enum class Item {
    Form1,
    F, UpDate, line1, x,
    view, Language, English, Russian, Turkish,
    C, Options, First_Day, Mon, Tue, Wed, Thu, Fri, Sat, Sun,
    H, Whatsnew, line2, A,
};
inline constexpr int ItemCount = int(Item::A) + 1;

enum class Language { English, Russian, Turkish };

// The caption a language switch writes to `item`, or nullptr where it leaves it unchanged.
const char *switchCaption(Item item, Language language);

// The caption an item has before any switch.
const char *designedCaption(Item item);

} // namespace Menus

class MainMenus : public QObject
{
    Q_OBJECT

public:
    // Builds the menu bar of `window` with the designed captions, shortcuts and marks.
    explicit MainMenus(QMainWindow &window);

    QAction *action(Menus::Item item) const;

    // Rewrites the window caption and the menu captions, and moves the language mark.
    void switchLanguage(Menus::Language language);

private:
    void setCaption(Menus::Item item, Menus::Language language);

    QMainWindow &m_window;
    std::array<QAction *, Menus::ItemCount> m_actions{};
};
