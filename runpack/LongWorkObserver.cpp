/*
 * Forwards the codec's progress and stop queries unchanged to the form's TLongWork, which must
 * outlive this observer.
 */
#include "LongWorkObserver.h"

LongWorkObserver::LongWorkObserver(TLongWork& work)
    : work_(work)
{}

void LongWorkObserver::Progress(std::int64_t done, std::int64_t total)
{
    work_.Report(done, total);
}

bool LongWorkObserver::StopRequested()
{
    return work_.StopRequested();
}

int LongWorkObserver::StopDescriptor()
{
    return work_.StopDescriptor();
}
