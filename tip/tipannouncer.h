#pragma once

// Says a new tip to a screen reader. Next Tip leaves the focus where it was, on a button,
// and a screen reader speaks no change of a label out of focus; a notification it speaks
// wherever the focus is.

#include <QAccessible>
#include <QPointer>
#include <QString>
#include <QWidget>

class TipAnnouncer
{
public:
    explicit TipAnnouncer(QWidget *window);
    ~TipAnnouncer();
    TipAnnouncer(const TipAnnouncer &) = delete;
    TipAnnouncer &operator=(const TipAnnouncer &) = delete;

    // Has `text` spoken; nothing for an empty text.
    void announce(const QString &text);

    // The notification as assistive technology reads it.
    QAccessibleInterface *accessible() const;

    // How many texts were said (for tests, where no event reaches a listener).
    int count() const { return m_count; }

private:
    QAccessible::Id m_id;
    int m_count = 0;
};
