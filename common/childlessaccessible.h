#pragma once

// An accessible object of our own that is no QObject and has no children: a part of a
// widget (a day cell, a tab) or a notification. What assistive technology may ask of any
// such object is answered here once; the kinds say who they are and where they belong.

#include <QAccessible>

class ChildlessAccessible : public QAccessibleInterface
{
public:
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}
};
