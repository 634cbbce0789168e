#include "EventBinding.h"

#include "TForm.h"

EventBinding::EventBinding(TForm* form, const QMetaMethod& handler, QObject* control)
    : QObject(control)
    , form_(form)
    , handler_(handler)
{}

void EventBinding::Dispatch(QObject* sender)
{
    form_->CallHandler(handler_, sender);
}
