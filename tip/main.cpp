#include "designedface.h"
#include "desktopwindow.h"
#include "frmtip.h"
#include "qttranslations.h"
#include "standardstreams.h"
#include "tipversion.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    StandardStreams::openClosedOnNull();
    DesktopWindow::PlatformChoice platform;
    if (!platform.hasDisplay())
        return platform.tellNoDisplay(argv[0]);
    QApplication app(argc, argv);
    platform.applicationStarted();
    // Before the first window: Qt's own texts in the system's language.
    QtTranslations::install();
    QApplication::setApplicationVersion(QLatin1String(TipVersion::Text));
    QApplication::setStyle(new DesignedFace::ReadableStyle);
    // Ties the window to the installed desktop entry, for its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.orvane.TipOfTheDay"));
    QApplication::setWindowIcon(frmTip::programIcon());
    frmTip window;
    // Closing the only window, by any of its ways, ends the program.
    QObject::connect(&window, &QDialog::finished, &app, &QCoreApplication::quit);
    // A dialog of its own, kept out of the task bar.
    window.winId();
    DesktopWindow::skipTaskbar(window.windowHandle());
    window.show();
    return app.exec();
}
