/*
 * Records the accessibility events Qt sends while an instance lives, so a test can query them
 * afterwards by type or by object. Construction installs a static handler, which appends to the
 * live instance's entries; destruction puts the earlier handler back.
 */
#include "AccessibleEventLog.h"

#include <QGuiApplication>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// Qt's update handler is a bare function pointer with no context argument, so Record finds its log
// here; hence one log at a time.
AccessibleEventLog* current = nullptr;

// No assistive technology runs in a test, so the platform's accessibility is switched on by hand,
// as Qt's own accessibility tests do: only then do widgets send their events.
void SetPlatformAccessibilityActive(bool active)
{
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(active);
}

} // namespace

AccessibleEventLog::AccessibleEventLog()
{
    Q_ASSERT(!current);
    current = this;
    previous_ = QAccessible::installUpdateHandler(&AccessibleEventLog::Record);
    SetPlatformAccessibilityActive(true);
}

AccessibleEventLog::~AccessibleEventLog()
{
    SetPlatformAccessibilityActive(false);
    // Undoes the constructor's steps; previous_ receives no events until now, since Record doesn't
    // forward them.
    QAccessible::installUpdateHandler(previous_);
    current = nullptr;
}

QList<AccessibleEventLog::Entry> AccessibleEventLog::OfType(QAccessible::Event type) const
{
    QList<Entry> found;
    for (const Entry& entry : entries_) {
        if (entry.type == type) {
            found.append(entry);
        }
    }
    return found;
}

QStringList AccessibleEventLog::ChildNames(QAccessible::Event type, const QObject* object) const
{
    QStringList names;
    for (const Entry& entry : entries_) {
        // A child index of -1 means the event concerns the object itself, so such entries are
        // skipped.
        if (entry.type == type && entry.object == object && entry.child >= 0) {
            names.append(entry.name);
        }
    }
    return names;
}

void AccessibleEventLog::Record(QAccessibleEvent* event)
{
    if (!current) {
        return;
    }
    // Role and name are copied during the event, because the interface may be gone or renamed by
    // query time.
    const QAccessibleInterface* target = event->accessibleInterface();
    current->entries_.append({event->type(), event->object(), event->child(),
                              target ? target->role() : QAccessible::NoRole,
                              target ? target->text(QAccessible::Name) : QString()});
}
