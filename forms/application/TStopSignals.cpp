#include "TStopSignals.h"

#include <QSocketNotifier>

#include <csignal>

TStopSignals::TStopSignals(StopFlag& flag, QObject* parent)
    : QObject(parent)
    , signals_(std::in_place, flag)
    , notifier_(new QSocketNotifier(flag.StopDescriptor(), QSocketNotifier::Read, this))
{
    // The descriptor stays readable once the stop is requested, by a signal or otherwise (a
    // cancel), so one look is all it gives.
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        notifier_->setEnabled(false);
        TellPending();
    });
}

TStopSignals::~TStopSignals()
{
    delete notifier_;
    const int untold = told_ ? 0 : signals_->Received();
    signals_.reset();
    if (untold != 0) {
        ::raise(untold);
    }
}

void TStopSignals::TellPending()
{
    if (!told_ && signals_->Received() != 0) {
        told_ = true;
        emit Received();
    }
}
