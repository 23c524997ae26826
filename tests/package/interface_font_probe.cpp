// Prints the face the calendar's menu bar is set in, and whether it is fixed-pitch: the
// interface font, which the menu bars, the buttons and the tip's text all take.
#include "../calendar/recordingstarter.h"
#include "form1.h"

#include <QApplication>
#include <QFontInfo>
#include <QMenuBar>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    RecordingStarter starter;
    const Form1 window(starter);
    const QFontInfo face(window.menuBar()->font());
    std::printf("%s\t%s\n", qPrintable(face.family()), face.fixedPitch() ? "fixed-pitch" : "proportional");
    std::fflush(stdout); // before any exit handler that may end the process without flushing
    return 0;
}
