#pragma once
// What a caller gives a long operation to follow it and to end it early. Both calls come from the
// thread doing the work; an observer that another thread changes makes that safe itself.

#include <cstdint>

class WorkObserver {
public:
    virtual ~WorkObserver() = default;

    // Between blocks: the bytes taken from the source so far, and the source's whole size when it
    // is known (a regular file), -1 otherwise. done never falls, and reaches total at a normal end.
    virtual void Progress(std::int64_t done, std::int64_t total) = 0;
    // Whether the work is to end now; asked between blocks and while waiting on a pipe or device
    // that delivers nothing. Once it says yes it must keep saying yes.
    virtual bool StopRequested() = 0;
    // A descriptor that becomes readable once a stop is requested, so that such a wait ends at
    // once; -1 when there is none, and the wait then asks StopRequested every 50 ms.
    virtual int StopDescriptor() { return -1; }
};
