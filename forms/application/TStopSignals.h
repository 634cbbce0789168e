#pragma once
// While one lives, SIGTERM, SIGINT and SIGHUP no longer end the program at once: each requests the
// stop of the work's flag (StopSignals) and becomes the Received signal in the event loop, which a
// socket notifier on the flag's own descriptor wakes, as Qt advises. A signal that was ignored when
// it came to life (nohup, a background job) stays ignored. The previous actions are back when it
// goes, and a signal that was not told by Received by then is raised again for them. One at a time.

#include "StopSignals.h"

#include <QObject>

#include <optional>

class QSocketNotifier;

class TStopSignals : public QObject {
    Q_OBJECT

public:
    explicit TStopSignals(StopFlag& flag, QObject* parent = nullptr);
    ~TStopSignals() override;

    // Tells a signal that came but was not told yet (the loop ended before its notifier ran).
    void TellPending();

signals:
    void Received();

private:
    std::optional<StopSignals> signals_; // reset first when it goes, before a signal is raised again
    QSocketNotifier* notifier_;
    bool told_ = false;
};
