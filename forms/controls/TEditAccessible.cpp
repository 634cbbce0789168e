#include "TEditAccessible.h"

#include "TEdit.h"

#include <QFontMetrics>
#include <QRect>
#include <QVariant>

#include <algorithm>

TEditAccessible::TEditAccessible(TEdit* edit)
    : QAccessibleWidget(edit, QAccessible::EditableText)
{}

QAccessibleInterface* TEditAccessible::Create(const QString& className, QObject* object)
{
    auto* edit = qobject_cast<TEdit*>(object);
    if (className != QLatin1String(TEdit::staticMetaObject.className()) || !edit) {
        return nullptr;
    }
    return new TEditAccessible(edit);
}

TEdit* TEditAccessible::Edit() const
{
    return static_cast<TEdit*>(widget());
}

bool TEditAccessible::RefusesChanges() const
{
    return Edit()->isReadOnly() || !Edit()->isEnabled();
}

QString TEditAccessible::Shown() const
{
    return Edit()->echoMode() == QLineEdit::Normal ? Edit()->text() : Edit()->displayText();
}

QString TEditAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value) {
        return Edit()->echoMode() == QLineEdit::NoEcho ? QString() : Shown();
    }
    return QAccessibleWidget::text(type);
}

void TEditAccessible::setText(QAccessible::Text type, const QString& text)
{
    if (type != QAccessible::Value) {
        QAccessibleWidget::setText(type, text);
        return;
    }
    if (!RefusesChanges()) {
        Edit()->setText(text);
    }
}

QAccessible::State TEditAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    if (RefusesChanges()) {
        state.readOnly = true;
    } else {
        state.editable = true;
    }
    state.passwordEdit = Edit()->echoMode() != QLineEdit::Normal;
    state.selectableText = true;
    return state;
}

void* TEditAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    if (type == QAccessible::EditableTextInterface) {
        return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

void TEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
    if (selectionIndex == 0 && Edit()->hasSelectedText()) {
        *startOffset = Edit()->selectionStart();
        *endOffset = *startOffset + Edit()->selectionLength();
    }
}

int TEditAccessible::selectionCount() const
{
    return Edit()->hasSelectedText() ? 1 : 0;
}

void TEditAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TEditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0) {
        Edit()->deselect();
    }
}

void TEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0) {
        Edit()->setSelection(startOffset, endOffset - startOffset);
    }
}

int TEditAccessible::cursorPosition() const
{
    return Edit()->cursorPosition();
}

void TEditAccessible::setCursorPosition(int position)
{
    Edit()->setCursorPosition(position);
}

QString TEditAccessible::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset) {
        return QString();
    }
    return Shown().mid(startOffset, endOffset - startOffset);
}

int TEditAccessible::characterCount() const
{
    return static_cast<int>(Shown().size());
}

QRect TEditAccessible::characterRect(int offset) const
{
    const QString shown = Shown();
    if (offset < 0 || offset >= shown.size()) {
        return QRect();
    }
    // Measured from the cursor, whose place the edit knows however far it has scrolled its text.
    const QFontMetrics metrics(Edit()->font());
    const int cursor = std::clamp(Edit()->cursorPosition(), 0, static_cast<int>(shown.size()));
    const int cursorX = Edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    const int left =
        cursorX - metrics.horizontalAdvance(shown.left(cursor)) + metrics.horizontalAdvance(shown.left(offset));
    const QRect local(left, Edit()->textMargins().top() + (Edit()->height() - metrics.height()) / 2,
                      metrics.horizontalAdvance(shown.mid(offset, 1)), metrics.height());
    return QRect(Edit()->mapToGlobal(local.topLeft()), local.size());
}

int TEditAccessible::offsetAtPoint(const QPoint& point) const
{
    return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
}

void TEditAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    Edit()->setCursorPosition(endIndex);
    Edit()->setCursorPosition(startIndex);
}

QString TEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return QString();
}

void TEditAccessible::deleteText(int startOffset, int endOffset)
{
    if (!RefusesChanges()) {
        Edit()->setText(Edit()->text().remove(startOffset, endOffset - startOffset));
    }
}

void TEditAccessible::insertText(int offset, const QString& text)
{
    if (!RefusesChanges()) {
        Edit()->setText(Edit()->text().insert(offset, text));
    }
}

void TEditAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    if (!RefusesChanges()) {
        Edit()->setText(Edit()->text().replace(startOffset, endOffset - startOffset, text));
    }
}
