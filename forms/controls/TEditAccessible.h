#pragma once
#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>

class TEdit;

// What an assistive technology sees of a TEdit: an editable text, named by its label, as Qt's own
// line edit shows it, but one that takes a change of its text from the assistive technology only
// while the user could make it: an edit that is read-only or disabled (a form during its long
// work) refuses it, as it refuses keys, pastes and drops. Qt's own interface sets any text it is
// given.
class TEditAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
public:
    explicit TEditAccessible(TEdit* edit);

    // For QAccessible::installFactory: the interface of a TEdit, else nullptr.
    static QAccessibleInterface* Create(const QString& className, QObject* object);

    // QAccessibleInterface
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString& text) override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface: nothing changes while the edit refuses changes.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    TEdit* Edit() const;
    bool RefusesChanges() const;
    // The text as it is shown: a password edit's is its mask.
    QString Shown() const;
};
