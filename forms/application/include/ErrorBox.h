#pragma once
#include <QString>

// Shows the error box: error icon, one OK button, the given title and text; Ctrl+C in it copies
// the text. It opens centred over the window that was active, kept whole on that window's screen.
// While it is open every visible, enabled top-level window of the program is disabled; afterwards
// they are enabled again and the window that was active before is activated again.
// Assistive technologies are told of it as an alert (role AlertMessage, an Alert event) named by
// the title, whose value and description are the text.
void ShowErrorBox(const QString& title, const QString& text);
