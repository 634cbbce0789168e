#pragma once

// Before the application object exists: when the window system will be X (no other Qt platform
// chosen by QT_QPA_PLATFORM or -platform, no Wayland session), a display must be named
// (-display or DISPLAY) and must answer. Otherwise one line on standard error names the display
// that was tried, and the program exits with a failure, instead of Qt's abort with its advice to
// reinstall.
void RequireDisplay(int argc, char** argv);
