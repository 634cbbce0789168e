#pragma once
#include <QString>

#include <exception>

// The error box: error icon, one OK button, the program's title (ErrorBoxTitle) and the text of
// the exception that a guard caught (a handler's, or the application's last net): its message
// (ErrorBoxText), "Unknown exception." for one that is no std::exception. Ctrl+C in it copies the
// text. It opens centred over the window that was active, kept whole on that window's screen.
// While it is open every visible, enabled top-level window of the program is disabled; afterwards
// they are enabled again and the window that was active before is activated again.
// Assistive technologies are told of it as an alert (role AlertMessage, an Alert event) named by
// the title, whose value and description are the text.
void ShowErrorBox(const std::exception_ptr& error);

// The title of every error box: the program's title (ProgramTitle) from the running program file.
QString ErrorBoxTitle();
