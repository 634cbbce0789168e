#pragma once
#include <QString>

#include <string_view>

// The text the error box shows for an exception message (bytes in code page 1250): the message
// with a full stop appended when it is not empty and its last byte sorts after '.' as an
// unsigned byte, so "File not found" gets one and "Done.", "Oops!", "a, b," stay as they are.
QString ErrorBoxText(std::string_view message);
