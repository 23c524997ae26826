/*
 * Gives screen readers a text interface to the TextBox controls. The factory answers for that
 * class with an AccessibleTextBox, which keeps no text or caret of its own: each query reads the
 * live QTextEdit, and each change goes back through setTextCursor. Offsets received for caret,
 * selection and character rectangles are first clamped to the text.
 */
#include "accessiblecontrols.h"

#include "accessibility.h"
#include "optionswidgets.h"

#include <QAccessibleWidget>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// A text box whose text, caret and selection a screen reader can read; it says it is
// editable exactly when the user can type in it (the About page's boxes are, as designed).
class AccessibleTextBox : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit AccessibleTextBox(QTextEdit *box)
        : QAccessibleWidget(box, QAccessible::EditableText)
    {
    }

    // The cast matters because the class has two bases: the caller turns the void pointer back
    // into a QAccessibleTextInterface, so it must point at that base and not at the start of the
    // object.
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = box()->isReadOnly();
        // The role is EditableText even for a read-only box, so these two flags are what tells
        // them apart.
        s.editable = !s.readOnly;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return box()->toPlainText();
        return QAccessibleWidget::text(t);
    }

    // QAccessibleTextInterface, in the offsets of the plain text, one per line break.
    void selection(int index, int *start, int *end) const override
    {
        // QTextEdit has one selection, so index 0 is the only one; any other index, or no
        // selection, yields 0 and 0.
        const QTextCursor cursor = box()->textCursor();
        *start = *end = 0;
        if (index == 0 && cursor.hasSelection()) {
            *start = cursor.selectionStart();
            *end = cursor.selectionEnd();
        }
    }
    int selectionCount() const override { return box()->textCursor().hasSelection() ? 1 : 0; }
    // Replaces the current selection, as the box cannot hold a second.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index != 0)
            return;
        QTextCursor cursor = box()->textCursor();
        // Drops the anchor but leaves the caret where it was.
        cursor.clearSelection();
        box()->setTextCursor(cursor);
    }
    void setSelection(int index, int start, int end) override
    {
        if (index != 0)
            return;
        QTextCursor cursor = cursorAt(start);
        // The caret ends at end, which may lie before start: 8 and 3 put the anchor at 8 and the
        // caret at 3, and selection() then reports 3 to 8.
        cursor.setPosition(clamped(end), QTextCursor::KeepAnchor);
        box()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return box()->textCursor().position(); }
    void setCursorPosition(int position) override { box()->setTextCursor(cursorAt(position)); }
    QString text(int start, int end) const override
    {
        // The end is exclusive: 2 and 5 give characters 2, 3 and 4.
        return box()->toPlainText().mid(start, end - start);
    }
    int characterCount() const override { return int(box()->toPlainText().size()); }
    QRect characterRect(int offset) const override
    {
        QTextCursor cursor = cursorAt(offset);
        // Taken before the cursor moves on, since it is the caret's rectangle at the character's
        // left edge; its width is replaced below.
        QRect r = box()->cursorRect(cursor);
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        // At the end of the text nothing gets selected and the advance is 0, so the width becomes
        // 1.
        r.setWidth(qMax(1, box()->fontMetrics().horizontalAdvance(cursor.selectedText())));
        return QRect(box()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = box()->viewport()->mapFromGlobal(point);
        // cursorForPosition returns the nearest position even for a point outside, so such points
        // are turned away first.
        if (!box()->viewport()->rect().contains(local))
            return -1;
        return box()->cursorForPosition(local).position();
    }
    void scrollToSubstring(int start, int end) override
    {
        // Leaves the substring selected with the caret at its end, which is the place the next
        // call scrolls to.
        setSelection(0, start, end);
        box()->ensureCursorVisible();
    }
    QString attributes(int offset, int *start, int *end) const override
    {
        // Plain text in one font: one run of no attributes.
        Q_UNUSED(offset);
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    QTextEdit *box() const { return static_cast<QTextEdit *>(widget()); }
    // In a text of 10 characters, -1 becomes 0 and 50 becomes 10, the position after the last
    // character.
    int clamped(int offset) const { return qBound(0, offset, characterCount()); }
    QTextCursor cursorAt(int offset) const
    {
        // A separate cursor on the document; the box's own caret stays put until setTextCursor is
        // called.
        QTextCursor cursor(box()->document());
        cursor.setPosition(clamped(offset));
        return cursor;
    }
};

// Null means no interface from here, so other classes keep the one they would otherwise get.
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String(TextBox::staticMetaObject.className()))
        if (auto *box = qobject_cast<TextBox *>(object))
            return new AccessibleTextBox(box);
    return nullptr;
}

} // namespace

namespace AccessibleControls {

void install()
{
    Accessibility::installFactory(factory);
}

} // namespace AccessibleControls
