#pragma once

// While one lives, the program's windows show the busy cursor: for a handler's file work, while
// the window waits for it. Should the work last long enough for its progress window to show
// (TForm::RunLongWork), the normal cursor is back from then on, so that the progress window's
// Cancel does not look out of reach. The cursor from before is back when it goes, also when the
// work ends by an exception, so before the error box opens.
class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};
