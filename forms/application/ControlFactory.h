#pragma once
#include <QObject>
#include <QString>
#include <QWidget>

// Makes a control of a design's "Class" as a child of the form's client area.
// Returns nullptr for a class that is not in the table.
QObject* CreateControl(const QString& className, QWidget* parent);
