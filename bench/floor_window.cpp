// The floor for the calendar's start-up: the least a Qt program with a menu bar and a month
// calendar does before its window is painted.

#include <QApplication>
#include <QCalendarWidget>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Calendar"));
    const char *const menus[][4] = {
        {"&File", "&Update", "What's &new", "E&xit"},
        {"&Options", "&Language", "&First day", "&Options..."},
        {"&Help", "&Contents", "&Web site", "&About"},
    };
    for (const auto &menu : menus) {
        QMenu *items = window.menuBar()->addMenu(QString::fromUtf8(menu[0]));
        for (int i = 1; i < 4; ++i)
            items->addAction(QString::fromUtf8(menu[i]));
    }
    window.setCentralWidget(new QCalendarWidget);
    window.show();
    return app.exec();
}
