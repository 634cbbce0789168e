#pragma once
// How an operation ends when its observer asked it to stop. It is no failure (hence not an
// EInOutError): nothing is to be shown, and the target is left as a failure leaves it (Pack in
// Codec.h tells how): no half-made file takes its name.

#include <exception>

class EStopped : public std::exception {
public:
    const char* what() const noexcept override { return "Stopped"; }
};
