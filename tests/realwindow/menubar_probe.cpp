// Prints the height the calendar's menu bar takes on this display, with its fonts and style:
// the part of the main window's client height that the window checks cannot take from the
// design, which gives the 214 pixels below it.
#include "../calendar/recordingstarter.h"
#include "form1.h"

#include <QApplication>
#include <QMenuBar>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    RecordingStarter starter;
    const Form1 window(starter);
    std::printf("%d\n", window.menuBar()->sizeHint().height());
    std::fflush(stdout); // before any exit handler that may end the process without flushing
    return 0;
}
