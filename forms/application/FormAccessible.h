#pragma once
// What an assistive technology sees of a form: its window is a frame (role Window) named by its
// caption, as Qt's main windows and other programs' windows are, which screen readers announce by
// title when the user switches windows. Left to Qt, a plain widget's window is a "filler".
// The application object installs it once, before any window, beside the controls' own.
void InstallFormAccessibility();
