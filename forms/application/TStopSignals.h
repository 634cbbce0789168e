#pragma once
// While one lives, SIGTERM, SIGINT and SIGHUP no longer end the program at once: each becomes the
// Received signal in the event loop (the handler only writes to a pipe that a socket notifier
// reads, as Qt advises). The previous actions are back when it goes, and a signal that the loop
// has not seen by then is raised again for them. One at a time.

#include <QObject>

#include <atomic>
#include <csignal>

class QSocketNotifier;

class TStopSignals : public QObject {
    Q_OBJECT

public:
    explicit TStopSignals(QObject* parent = nullptr);
    ~TStopSignals() override;

signals:
    void Received();

private:
    static void Handle(int signal);
    void Drain();

    // Read by the handler on any thread; -1 when none lives.
    static std::atomic<int> writeFd_;
    int readFd_;
    QSocketNotifier* notifier_;
    struct sigaction previous_[3];
};
