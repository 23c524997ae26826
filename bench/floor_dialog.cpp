// The floor for the tip of the day's start-up: the least a Qt dialog with a wrapped text and
// two buttons does before it is painted. Built with FLOOR_DESIGNED_FACES, it also shows a line
// in each of the calendar's two designed faces beside the interface font: what two more faces
// cost any program, whatever else it does.

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#ifdef FLOOR_DESIGNED_FACES
#include "fonts.h"
#endif

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Tip of the Day"));
    auto *text = new QLabel(QStringLiteral(
        "You can change the first day of the week from the Options menu; the calendar "
        "redraws at once and remembers nothing you did not ask it to."));
    text->setWordWrap(true);
    auto *next = new QPushButton(QStringLiteral("&Next Tip"));
    auto *close = new QPushButton(QStringLiteral("Close"));
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(next);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
#ifdef FLOOR_DESIGNED_FACES
    // The month view's face and the notice's, asked for as the calendar asks for them.
    QFont viewFont = Fonts::designed({"Courier New", "Liberation Mono"});
    viewFont.setPointSizeF(9.75);
    auto *month = new QLabel(QStringLiteral("December 2026"));
    month->setFont(viewFont);
    QFont noticeFont = Fonts::designed({"Arial", "Liberation Sans"});
    noticeFont.setPointSizeF(7.5);
    auto *notice = new QLabel(QStringLiteral("Copyright © 2001 Orvane Software"));
    notice->setFont(noticeFont);
    layout->addWidget(month);
    layout->addWidget(notice);
#endif
    layout->addLayout(buttons);
    QObject::connect(&dialog, &QDialog::finished, &app, &QCoreApplication::quit);
    dialog.show();
    return app.exec();
}
