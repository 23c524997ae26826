// The floor for the calendar's start-up: the least a Qt program with a menu bar, a month
// calendar and a hidden tabbed dialog built before the window shows does before its window
// is painted.

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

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

    // Built and left hidden, as a program that preloads its options dialog does.
    QDialog options;
    options.setWindowTitle(QStringLiteral("Options"));
    auto *tabs = new QTabWidget;
    for (const char *page : {"&View", "&Calendar", "&About"})
        tabs->addTab(new QWidget, QString::fromUtf8(page));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(new QPushButton(QStringLiteral("OK")));
    buttons->addWidget(new QPushButton(QStringLiteral("Cancel")));
    auto *layout = new QVBoxLayout(&options);
    layout->addWidget(tabs);
    layout->addLayout(buttons);

    window.show();
    return app.exec();
}
