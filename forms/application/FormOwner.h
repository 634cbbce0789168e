#pragma once
#include <exception>

class TForm;

// What a form reports to the one that owns it: an exception that left one of its handlers, and
// its closing. TApplication owns the forms it creates and gives them an owner that passes both on
// to it (FormOwnerCalls); an owner outlives the forms it owns.
class FormOwner {
public:
    // Called inside the handler's guard, once the handler has returned by the exception.
    virtual void ShowException(const std::exception& error) = 0;
    // The form accepted a request to close; it is hidden, not deleted.
    virtual void FormClosed(TForm* form) = 0;

protected:
    ~FormOwner() = default;
};
