#include "FormAccessible.h"

#include "TForm.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

QAccessibleInterface* FormInterface(const QString& className, QObject* object)
{
    auto* form = qobject_cast<TForm*>(object);
    if (className != QLatin1String(TForm::staticMetaObject.className()) || !form || !form->isWindow()) {
        return nullptr;
    }
    return new QAccessibleWidget(form, QAccessible::Window);
}

} // namespace

void InstallFormAccessibility()
{
    QAccessible::installFactory(&FormInterface);
}
