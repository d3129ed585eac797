// Process-wide set-up: descriptor limit and termination signals.
#pragma once

#include <QObject>

namespace platform {

// Raises the open-file soft limit to the hard limit, so the server can hold
// as many connections as the system lets it. Gives the new soft limit.
long raiseDescriptorLimit();

// Turns SIGINT and SIGTERM into a Qt signal delivered by the event loop
// (through a self-pipe: a signal handler may do almost nothing itself).
// One instance per process.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void terminationRequested(int signalNumber);
};

// Turns SIGHUP, the administrator's "read your configuration again"
// (systemctl reload), into a Qt signal delivered by the event loop, the same
// way. Without it SIGHUP would end the process. One instance per process.
class HangupSignal : public QObject {
    Q_OBJECT
public:
    explicit HangupSignal(QObject* parent = nullptr);
    ~HangupSignal() override;

signals:
    // Once per pass of the loop however many SIGHUPs came meanwhile: a
    // second reload asked for before the first ran reads the same file.
    void reloadRequested();
};

}  // namespace platform
