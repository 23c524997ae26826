#include "tipannouncer.h"

#include "childlessaccessible.h"

#include <QApplication>

namespace {

// No widget of its own, and no place in the window's tree, only an event: under the window,
// a screen reader would read the window's labels again before it.
class Notification : public ChildlessAccessible
{
public:
    explicit Notification(QWidget *window)
        : m_window(window)
    {}

    QString spoken;

    bool isValid() const override { return !m_window.isNull(); }
    QWindow *window() const override { return m_window ? m_window->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(qApp);
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? spoken : QString();
    }
    QRect rect() const override { return {}; }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<QWidget> m_window;
};

} // namespace

TipAnnouncer::TipAnnouncer(QWidget *window)
    : m_id(QAccessible::registerAccessibleInterface(new Notification(window)))
{
}

TipAnnouncer::~TipAnnouncer()
{
    QAccessible::deleteAccessibleInterface(m_id);
}

QAccessibleInterface *TipAnnouncer::accessible() const
{
    return QAccessible::accessibleInterface(m_id);
}

void TipAnnouncer::announce(const QString &text)
{
    if (text.isEmpty())
        return;
    static_cast<Notification *>(accessible())->spoken = text;
    ++m_count;
    QAccessibleEvent shown(accessible(), QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
