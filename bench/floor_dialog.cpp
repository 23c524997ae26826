// The floor for the tip of the day's start-up: the least a Qt dialog with a wrapped text and
// two buttons does before it is painted.

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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
    layout->addLayout(buttons);
    QObject::connect(&dialog, &QDialog::finished, &app, &QCoreApplication::quit);
    dialog.show();
    return app.exec();
}
