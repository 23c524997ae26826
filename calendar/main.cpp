#include "form1.h"
#include "programstarter.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DesktopStarter starter;
    Form1 window(starter);
    window.showCentred();
    return app.exec();
}
