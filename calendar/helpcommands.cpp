/*
 * Connects three menu items to handlers: one shows a modal about box, the other two build a
 * command line and pass it to the starter with the window. The language marks are read at each
 * click, so nothing here tracks a language change. The text and command-line functions are static
 * and need no instance; Form1 fills its hidden boxes that way.
 */
#include "helpcommands.h"

#include "buildsettings.h"
#include "menus.h"
#include "programstarter.h"
#include "version.h"
#include "placement/placement.h"

#include <QAction>
#include <QMessageBox>

using Menus::Item;

// Keeps references to `menus` and `starter`, so both must outlive this object, which `window` owns
// as its parent.
HelpCommands::HelpCommands(const MainMenus &menus, ProgramStarter &starter, QWidget *window)
    : QObject(window)
    , m_menus(menus)
    , m_starter(starter)
    , m_window(window)
{
    connect(menus.action(Item::A), &QAction::triggered, this, &HelpCommands::about);
    connect(menus.action(Item::Whatsnew), &QAction::triggered, this, &HelpCommands::whatsNew);
    connect(menus.action(Item::UpDate), &QAction::triggered, this, &HelpCommands::update);
}

QString HelpCommands::englishAboutText()
{
    return QString::fromUtf8(BuildSettings::AboutEnglish);
}

QString HelpCommands::russianAboutText()
{
    return QString::fromUtf8(BuildSettings::AboutRussian);
}

void HelpCommands::about()
{
    QString text;
    QString title;
    // Turkish first: the Turkish interface has no about text of its own.
    if (m_menus.action(Item::Turkish)->isChecked() || m_menus.action(Item::English)->isChecked()) {
        text = englishAboutText();
        title = QStringLiteral("About 'Calendar'");
    } else if (m_menus.action(Item::Russian)->isChecked()) {
        text = russianAboutText();
        title = QStringLiteral("О программе 'Calendar'");
    } else {
        // No language marked: no box appears.
        return;
    }
    // A label breaks lines at LF and would draw the CR of each CR LF.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, m_window);
    // Otherwise Qt would guess the format and could render tag-like text as rich text.
    box.setTextFormat(Qt::PlainText);
    WindowFrame::centreOnOwner(&box);
    box.exec();
}

// Major 1 and minor 2 give "NotePad whatsn12.txt", with no separator between the numbers.
QString HelpCommands::whatsNewCommandLine(unsigned short major, unsigned short minor)
{
    return QStringLiteral("NotePad whatsn%1%2.txt").arg(major).arg(minor);
}

// Nothing is inserted between the parts, so `webSite` must bring its own trailing slash.
QString HelpCommands::updateCommandLine(const QString &webSite)
{
    return QStringLiteral("explorer ") + webSite + QStringLiteral("calendar.html");
}

void HelpCommands::whatsNew()
{
    m_starter.start(whatsNewCommandLine(Version::Major, Version::Minor),
                    WindowStyle::NormalWithFocus, m_window);
}

void HelpCommands::update()
{
    m_starter.start(updateCommandLine(QString::fromUtf8(BuildSettings::WebSite)),
                    WindowStyle::MinimizedWithFocus, m_window);
}
