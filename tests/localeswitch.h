#pragma once

// A system locale for the C library and Qt alike while a LocaleSwitch lives; both are put
// back as they were when it ends, so that no test's locale reaches the next.

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <clocale>

class LocaleSwitch
{
public:
    // Switches to the system locale `name` ("tr_TR.UTF-8"); Qt's default follows it.
    explicit LocaleSwitch(const QByteArray &name)
        : m_name(name)
        , m_cBefore(std::setlocale(LC_ALL, nullptr))
    {
        m_switched = std::setlocale(LC_ALL, name.constData()) != nullptr;
        if (m_switched)
            QLocale::setDefault(QLocale(QString::fromLatin1(name.left(name.indexOf('.')))));
    }
    ~LocaleSwitch()
    {
        std::setlocale(LC_ALL, m_cBefore.constData());
        QLocale::setDefault(m_qtBefore);
    }
    LocaleSwitch(const LocaleSwitch &) = delete;
    LocaleSwitch &operator=(const LocaleSwitch &) = delete;

    // Why the locale could not be switched to, or empty where it was.
    QString unavailable() const
    {
        if (m_switched)
            return {};
        return QStringLiteral("the locale %1 is not generated (test.sh generates it)")
            .arg(QLatin1String(m_name));
    }

private:
    QByteArray m_name;
    QByteArray m_cBefore;
    QLocale m_qtBefore;
    bool m_switched = false;
};
