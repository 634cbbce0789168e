/*
 * Passes each report straight to its stored call, on the caller's stack; an empty call throws
 * std::bad_function_call when reached.
 */
#include "FormOwnerCalls.h"

#include <utility>

FormOwnerCalls::FormOwnerCalls(ExceptionCall showException, ClosedCall formClosed)
    : showException_(std::move(showException))
    , formClosed_(std::move(formClosed))
{}

void FormOwnerCalls::ShowException(const std::exception& error)
{
    showException_(error);
}

void FormOwnerCalls::FormClosed(TForm* form)
{
    formClosed_(form);
}
