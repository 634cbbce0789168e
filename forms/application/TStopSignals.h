#pragma once
// While one lives, SIGTERM, SIGINT and SIGHUP no longer end the program at once: each becomes the
// Received signal in the event loop (the handler only writes to a pipe that a socket notifier
// reads, as Qt advises). A signal that was ignored when it came to life (nohup, a background job)
// stays ignored. The previous actions are back when it goes, and a signal that the loop has not
// seen by then is raised again for them. One at a time.

#include <QObject>

#include <csignal>
#include <iterator>

class QSocketNotifier;

class TStopSignals : public QObject {
    Q_OBJECT

public:
    explicit TStopSignals(QObject* parent = nullptr);
    ~TStopSignals() override;

signals:
    void Received();

private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

    static void Handle(int signal);
    void Drain();

    QSocketNotifier* notifier_;
    struct sigaction previous_[std::size(kSignals)];
    bool caught_[std::size(kSignals)] = {};
};
