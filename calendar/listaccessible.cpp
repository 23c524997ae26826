#include "listaccessible.h"

#include "accessibility.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>

namespace {

// Qt names a list by its current entry on this desktop and leaves its label to a relation;
// a screen reader that lists the controls then says "Medium" where a user sees "Lenght:".
// Named by its label (or, with none, by its own accessible name, as the month view's month
// list is), it shows its entry as its text, which is where screen readers look for a closed
// list's entry.
class AccessibleList : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit AccessibleList(QComboBox *list)
        : QAccessibleWidget(list, QAccessible::ComboBox)
    {
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const auto labels = relations(QAccessible::Label);
            if (!labels.isEmpty() && labels.first().first)
                return labels.first().first->text(QAccessible::Name);
            if (!list()->accessibleName().isEmpty())
                return list()->accessibleName();
        } else if (t == QAccessible::Value) {
            return list()->currentText();
        }
        return QAccessibleWidget::text(t);
    }

    // The entries, as the open list shows them.
    int childCount() const override { return list()->view() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && list()->view() ? QAccessible::queryAccessibleInterface(list()->view())
                                            : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && list()->view() && child->object() == list()->view() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (list()->view()->isVisible())
            list()->hidePopup();
        else
            list()->showPopup();
    }

    // QAccessibleTextInterface: the entry on show, which cannot be edited or selected.
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override
    {
        return list()->currentText().mid(start, end - start);
    }
    int characterCount() const override { return int(list()->currentText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *start, int *end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    QComboBox *list() const { return static_cast<QComboBox *>(widget()); }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    // Qt asks for each class from the object's own up to QObject, so the options dialog's
    // lists, derived from QComboBox, come here too.
    if (className == QLatin1String(QComboBox::staticMetaObject.className()))
        if (auto *list = qobject_cast<QComboBox *>(object))
            return new AccessibleList(list);
    return nullptr;
}

} // namespace

namespace ListAccessible {

void install()
{
    Accessibility::installFactory(factory);
}

} // namespace ListAccessible
