#include "desktopwindow.h"
#include "form1.h"
#include "images.h"
#include "programstarter.h"
#include "qttranslations.h"
#include "standardstreams.h"
#include "version.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    StandardStreams::openClosedOnNull();
    DesktopWindow::PlatformChoice platform;
    if (!platform.hasDisplay())
        return platform.tellNoDisplay(argv[0]);
    QApplication app(argc, argv);
    QApplication::setStyle(new Images::KnownFormatStyle);
    platform.applicationStarted();
    // Before the first window: Qt's own texts in the system's language.
    QtTranslations::install();
    QApplication::setApplicationVersion(QLatin1String(Version::Text));
    // Ties the windows to the installed desktop entry, for its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.orvane.Calendar"));
    DesktopStarter starter;
    Form1 window(starter);
    // The options dialog and the message boxes carry the program's icon too.
    QApplication::setWindowIcon(window.windowIcon());
    window.showCentred();
    return app.exec();
}
