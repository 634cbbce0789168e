#pragma once
// While one lives, the controls of a form refuse every press, by mouse, key or assistive tool:
// they are disabled, and its edits read-only as well, so that no source changes their text. A button pressed but not
// yet released goes up without clicking, so its release, or an assistive tool's animated click, runs nothing later.
// When it goes, the control that had the focus has it again.

#include <QList>
#include <QPointer>

class QLineEdit;
class QWidget;

class RefusedInput {
public:
    // client: the widget of the form that holds its controls.
    explicit RefusedInput(QWidget& client);
    ~RefusedInput();
    RefusedInput(const RefusedInput&) = delete;
    RefusedInput& operator=(const RefusedInput&) = delete;

private:
    QWidget& client_;
    QPointer<QWidget> focus_;
    // The edits that were not read-only already, and are to take changes again.
    QList<QPointer<QLineEdit>> madeReadOnly_;
};
