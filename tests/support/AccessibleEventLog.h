#pragma once
#include <QAccessible>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

// Listens in process as an assistive technology's bridge would: while one lives, the platform's
// accessibility is on and every event that the widgets send is recorded, with what its target
// said of itself at that moment. One at a time; the window tests make one where they check events.
class AccessibleEventLog {
public:
    struct Entry {
        QAccessible::Event type;
        QPointer<QObject> object;
        int child; // -1 for the object itself
        QAccessible::Role role;
        QString name;
    };

    AccessibleEventLog();
    ~AccessibleEventLog();
    AccessibleEventLog(const AccessibleEventLog&) = delete;
    AccessibleEventLog& operator=(const AccessibleEventLog&) = delete;

    const QList<Entry>& Entries() const { return entries_; }
    QList<Entry> OfType(QAccessible::Event type) const;
    // The names, as they were when sent, of the children of object that events of type were for:
    // what a screen reader says as, for example, the focus moves from cell to cell.
    QStringList ChildNames(QAccessible::Event type, const QObject* object) const;
    void Clear() { entries_.clear(); }

private:
    static void Record(QAccessibleEvent* event);

    QList<Entry> entries_;
    QAccessible::UpdateHandler previous_ = nullptr;
};
