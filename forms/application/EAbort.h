#pragma once
// The silent exception: it leaves a handler without a word, as when the user stopped its work.
// The forms' guard catches it and shows nothing.

#include <exception>

class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};
