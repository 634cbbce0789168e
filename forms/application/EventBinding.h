#pragma once
#include <QMetaMethod>
#include <QObject>

class TForm;

// Connects one control event to the form's handler of that event: the control's signal
// (e.g. OnClick(QObject*)) reaches Dispatch, which calls the handler inside the form's guard.
// Lives as a child of the control, so it goes away with it.
class EventBinding : public QObject {
    Q_OBJECT

public:
    EventBinding(TForm* form, const QMetaMethod& handler, QObject* control);

public slots:
    void Dispatch(QObject* sender);

private:
    TForm* form_;
    QMetaMethod handler_;
};
