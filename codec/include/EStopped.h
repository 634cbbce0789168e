#pragma once
// How an operation ends when its observer asked it to stop. It is no failure (hence not an
// EInOutError): nothing is to be shown, and the operation has removed what it half made.

#include <exception>

class EStopped : public std::exception {
public:
    const char* what() const noexcept override { return "Stopped"; }
};
