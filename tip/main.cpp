#include "frmtip.h"
#include "tipversion.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QLatin1String(TipVersion::Text));
    // Ties the window to the installed desktop entry, for its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.orvane.TipOfTheDay"));
    QApplication::setWindowIcon(frmTip::programIcon());
    frmTip window;
    // Closing the only window, by any of its ways, ends the program.
    QObject::connect(&window, &QDialog::finished, &app, &QCoreApplication::quit);
    window.show();
    return app.exec();
}
