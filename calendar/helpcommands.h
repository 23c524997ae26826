#pragma once

// Help > About, Help > What's new and File > Update: an about box in the language the
// Language menu marks, and requests handed to the text editor and the web browser.

#include <QObject>
#include <QString>

class MainMenus;
class ProgramStarter;
class QWidget;

class HelpCommands : public QObject
{
    Q_OBJECT

public:
    HelpCommands(const MainMenus &menus, ProgramStarter &starter, QWidget *window);

    void about();
    void whatsNew();
    void update();

    // "NotePad whatsn" + major + minor + ".txt", the numbers in plain decimal.
    static QString whatsNewCommandLine(unsigned short major, unsigned short minor);

    // "explorer " + the web site + "calendar.html".
    static QString updateCommandLine(const QString &webSite);

    // The about texts, each line ended by CR LF.
    static QString englishAboutText();
    static QString russianAboutText();

private:
    const MainMenus &m_menus;
    ProgramStarter &m_starter;
    QWidget *m_window;
};
