/*
 * Dispatch runs the stored call directly; an empty one throws std::bad_function_call.
 */
#include "EventBinding.h"

#include <utility>

EventBinding::EventBinding(Call call, QObject* control)
    : QObject(control)
    , call_(std::move(call))
{}

void EventBinding::Dispatch(QObject* sender)
{
    call_(sender);
}
