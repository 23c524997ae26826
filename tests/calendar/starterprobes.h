#pragma once

// What the starter tests look at: this process's children and descriptors, read from /proc,
// and the failure messages on screen.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

// The state letters of this process's children ('Z' for one ended but not reaped).
inline QByteArray childStates()
{
    QByteArray states;
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        if (entry.isEmpty() || !entry.front().isDigit())
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...", where the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1] == self)
            states += fields[0].left(1);
    }
    return states;
}

inline qsizetype openDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
        .size();
}

// The starter's failure messages on screen (warning boxes), newest last.
inline QList<QMessageBox *> failureBoxes()
{
    QList<QMessageBox *> boxes;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (box && box->isVisible() && box->icon() == QMessageBox::Warning)
            boxes << box;
    }
    return boxes;
}

// Watches the failure messages from the event loop: the most on screen at once, and whether
// one ran an event loop of its own (beyond the `allowedLoops` the test itself runs, such as a
// modal dialog's). Such a box is closed at once, so that a fault shows as a failed check
// instead of a test that never ends.
class FailureBoxWatch
{
public:
    explicit FailureBoxWatch(int allowedLoops = 0)
        : m_allowedLoops(allowedLoops)
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { look(); });
        m_timer.start(10);
    }

    // The most failure messages seen on screen at once, now included.
    qsizetype most()
    {
        look();
        return m_most;
    }

    bool nested = false;

private:
    void look()
    {
        const QList<QMessageBox *> boxes = failureBoxes();
        m_most = std::max(m_most, boxes.size());
        if (!boxes.isEmpty() && QThread::currentThread()->loopLevel() > m_allowedLoops) {
            nested = true;
            for (QMessageBox *box : boxes)
                box->reject();
        }
    }

    QTimer m_timer;
    int m_allowedLoops;
    qsizetype m_most = 0;
};
