#pragma once
// The viewers' windows keep their designed place only on a screen that holds them at every
// resolution the tests try; Qt's offscreen platform gives an 800 x 800 screen unless it is told
// otherwise. Called before the application object is made, so that a test binary run by hand with
// QT_QPA_PLATFORM=offscreen sees the same screen as under ctest. A test of windows on a small
// screen names the configuration that adds one beside the large screen.

#include <QByteArray>
#include <QtGlobal>

inline void UseLargeOffscreenScreen(const char* configuration = LARGE_OFFSCREEN_SCREEN)
{
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + configuration);
    }
}
