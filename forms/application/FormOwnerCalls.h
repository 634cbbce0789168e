#pragma once
#include "FormOwner.h"

#include <exception>
#include <functional>

// A form owner that passes what a form reports on to two calls. The application gives its forms
// one of these, so that its own header needs nothing of the owner interface.
class FormOwnerCalls final : public FormOwner {
public:
    using ExceptionCall = std::function<void(const std::exception& error)>;
    using ClosedCall = std::function<void(TForm* form)>;

    FormOwnerCalls(ExceptionCall showException, ClosedCall formClosed);

    void ShowException(const std::exception& error) override;
    void FormClosed(TForm* form) override;

private:
    ExceptionCall showException_;
    ClosedCall formClosed_;
};
