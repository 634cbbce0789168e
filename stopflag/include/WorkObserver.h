#pragma once
// What a caller gives a long operation to follow it and to end it early. Every call comes from the
// thread doing the work; an observer that another thread changes makes that safe itself.

#include <cstdint>

class WorkObserver {
public:
    virtual ~WorkObserver() = default;

    // The bytes taken from the source so far, and the source's whole size when it is known (a
    // regular file), -1 otherwise: once with 0 as soon as the source is open, then after each
    // read. done never falls, and reaches total at a normal end.
    virtual void Progress(std::int64_t done, std::int64_t total) = 0;
    // Whether the work is to end now; asked between blocks, while waiting on a pipe or device that
    // delivers nothing, and when a failure is about to end the work (a stop then wins over the
    // failure). Once it says yes it must keep saying yes.
    virtual bool StopRequested() = 0;
    // A descriptor that becomes readable once a stop is requested, so that such a wait ends at
    // once; -1 when there is none, and the wait then asks StopRequested every 50 ms.
    virtual int StopDescriptor() { return -1; }
};
