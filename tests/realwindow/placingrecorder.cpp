// Linked with the calendar's own main() into calendar_recording: with ORVANE_PLACING_TRACE=FILE
// in the environment (read once, at start) every event the start-up placing machine receives
// goes to FILE as a line of tst_placing's tables, its answers as remarks. For
// record_placing.sh and the real-window checks; the program shipped records nothing.

#include "../calendar/placingtrace.h"
#include "placement/placingwatch.h"

#include <QFile>
#include <QString>

namespace {

// Writes the machine's events, one a line; a run of equal lines (the poll's ticks) as one
// line with its count, as the test's tables read it. Each line is on disk as it comes,
// whatever ends the program: a repeat writes its line anew, with the count, over the last.
class Trace
{
public:
    explicit Trace(const QString &path) : m_file(path)
    {
        if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            m_file.write("# start-up placing, as the machine received it\n");
        else
            qWarning("ORVANE_PLACING_TRACE: cannot write %s", qPrintable(path));
    }

    void line(const QString &text)
    {
        if (!m_file.isOpen())
            return;
        if (text == m_last && m_repeats > 0) {
            ++m_repeats;
            m_file.seek(m_lastAt);
        } else {
            m_last = text;
            m_repeats = 1;
            m_lastAt = m_file.pos();
        }
        const QString written = m_repeats > 1 ? QStringLiteral("%1 x%2").arg(m_last).arg(m_repeats) : m_last;
        m_file.write(written.toUtf8() + '\n');
        m_file.flush();
    }

private:
    QFile m_file;
    QString m_last;
    int m_repeats = 0;
    qint64 m_lastAt = 0;
};

void record(const QString &line)
{
    // Opened at the first event, once the application exists.
    static Trace trace(qEnvironmentVariable("ORVANE_PLACING_TRACE"));
    trace.line(line);
}

void recordEvent(const Placing::Event &event)
{
    record(Placing::toText(event));
}

void recordAnswer(const Placing::Action &action)
{
    record(QStringLiteral("# ") + Placing::toText(action));
}

// Before main(): the main window, and its placing, come soon after.
const bool installed = [] {
    if (qEnvironmentVariableIsEmpty("ORVANE_PLACING_TRACE"))
        return false;
    PlacingWatch::setRecorder({&recordEvent, &recordAnswer});
    return true;
}();

} // namespace
