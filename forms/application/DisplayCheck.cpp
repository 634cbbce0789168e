/*
 * Works out the platform and display from the command line first, then the environment, and tries
 * the display with a short-lived XCB connection. It uses no Qt object, so it can run before one
 * exists. Success is a plain return; NoDisplay ends the process.
 */
#include "DisplayCheck.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// What the command line gives a Qt option ("-name value" or "--name value"), or null.
const char* OptionValue(int argc, char** argv, std::string_view name)
{
    // Stops one short of the end, so argv[i + 1] is always an argument; an option given last has
    // no value.
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument.starts_with("--")) {
            argument.remove_prefix(1);
        }
        if (argument.starts_with('-') && argument.substr(1) == name) {
            return argv[i + 1];
        }
    }
    return nullptr;
}

const char* Setting(int argc, char** argv, std::string_view option, const char* variable)
{
    // An empty value on the command line still counts and hides the variable.
    const char* value = OptionValue(argc, argv, option);
    return value ? value : std::getenv(variable);
}

[[noreturn]] void NoDisplay(char** argv, const std::string& why)
{
    std::string program = argv && argv[0] ? argv[0] : "";
    // Without a slash, npos + 1 wraps to 0 and the whole name stays.
    program = program.substr(program.find_last_of('/') + 1);
    std::fprintf(stderr, "%s: %s\n", program.c_str(), why.c_str());
    std::exit(EXIT_FAILURE);
}

} // namespace

void RequireDisplay(int argc, char** argv)
{
    const char* chosen = Setting(argc, argv, "platform", "QT_QPA_PLATFORM");
    const std::string_view platform = chosen ? chosen : "";
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Another platform (offscreen, wayland...) reports its own failures; in a Wayland session
    // Qt may choose Wayland by itself.
    if (platform.empty() ? wayland && *wayland : !platform.starts_with("xcb")) {
        return;
    }
    const char* display = Setting(argc, argv, "display", "DISPLAY");
    if (!display || !*display) {
        NoDisplay(argv, "cannot show a window: no display is named (DISPLAY is not set)");
    }
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(display, &screen);
    // xcb_connect reports failure through the connection's error state, not by null, and even a
    // failed connection must be disconnected.
    const bool answered = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (!answered) {
        NoDisplay(argv, std::string("cannot show a window: the display ") + display + " does not answer");
    }
}
