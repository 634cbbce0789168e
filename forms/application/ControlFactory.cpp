/*
 * Looks a design's class name up in a fixed table of creator functions and calls the one found. A
 * new control class needs an entry in that table, which is built on first use.
 */
#include "ControlFactory.h"

#include "TButton.h"
#include "TEdit.h"
#include "TOpenDialog.h"
#include "TStaticText.h"
#include "TStringGrid.h"

#include <map>

namespace {

using ControlCreator = QObject* (*)(QWidget* parent);

// Each instance has the same signature, whatever the control's type, so their addresses fit one
// map.
template <class Control>
QObject* Make(QWidget* parent)
{
    return new Control(parent);
}

const std::map<QString, ControlCreator>& ControlClasses()
{
    static const std::map<QString, ControlCreator> classes{
        {QStringLiteral("TButton"), &Make<TButton>},         {QStringLiteral("TEdit"), &Make<TEdit>},
        {QStringLiteral("TStaticText"), &Make<TStaticText>}, {QStringLiteral("TOpenDialog"), &Make<TOpenDialog>},
        {QStringLiteral("TStringGrid"), &Make<TStringGrid>},
    };
    return classes;
}

} // namespace

QObject* CreateControl(const QString& className, QWidget* parent)
{
    const auto& classes = ControlClasses();
    const auto found = classes.find(className);
    return found == classes.end() ? nullptr : found->second(parent);
}
