#pragma once
// The codec's observer for work that a form runs off its thread: progress goes to the form's
// TLongWork, and the form's stop request reaches the codec.

#include "TLongWork.h"
#include "WorkObserver.h"

class LongWorkObserver final : public WorkObserver {
public:
    explicit LongWorkObserver(TLongWork& work);

    void Progress(std::int64_t done, std::int64_t total) override;
    bool StopRequested() override;
    int StopDescriptor() override;

private:
    TLongWork& work_;
};
