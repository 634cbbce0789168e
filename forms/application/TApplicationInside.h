#pragma once
#include "TApplication.h"

// What the tests read of the application object that no program needs.
struct TApplicationInside {
    // Whether Terminate() ended the run (the main form's closing does too), rather than the loop
    // being left another way.
    static bool Terminated(const TApplication& application) { return application.terminated_; }
};
