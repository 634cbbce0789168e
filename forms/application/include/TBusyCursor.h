#pragma once

// While one lives, the program's windows show the busy cursor: for a handler's long work, during
// which the event loop does not run. The cursor from before is back when it goes, also when the
// work ends by an exception, so before the error box opens.
class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};
