#include "AccessibleControls.h"

#include "TEditAccessible.h"
#include "TStringGridAccessible.h"

#include <QAccessible>

void InstallAccessibleControls()
{
    QAccessible::installFactory(&TStringGridAccessible::Create);
    QAccessible::installFactory(&TEditAccessible::Create);
}
