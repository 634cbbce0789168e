#pragma once
#include <QObject>

#include <functional>

// Connects one control event to its handler: the control's signal (e.g. OnClick(QObject*))
// reaches Dispatch, which passes the sender on to the call it was given. Lives as a child of the
// control, so it goes away with it.
class EventBinding : public QObject {
    Q_OBJECT

public:
    using Call = std::function<void(QObject* sender)>;

    EventBinding(Call call, QObject* control);

public slots:
    void Dispatch(QObject* sender);

private:
    Call call_;
};
