// A server program (the console or the service) run as a process by a test,
// on a port of the test's choosing, ended by the test or by itself.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include "support/programsettings.h"

namespace testsupport {

// Whether something listens on TCP `port`, from /proc/net/tcp and tcp6. It
// only looks: a probe connection would take a socket index of the server's
// (and show in its user lists), a probe bind could take the port from it.
bool isListening(quint16 port);

class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts `program` without a display (the console is given -platform
    // offscreen by its caller), with `environment` added to the test's own.
    // It reads settings() in place of the machine's and the user's: the
    // configuration file unless `arguments` name one, and the home folders.
    void start(const QString& program, const QStringList& arguments,
               const QStringList& environment = {});
    const ProgramSettings& settings() const { return settings_; }
    // Waits until the port listens; false if the process ended first or
    // the wait ran out.
    bool waitListening(quint16 port, int timeoutMs = 20000);
    // Sends `signal`; then waitFinished.
    void signal(int number);
    // The exit status once it has ended by itself; -1 after a crash or if it
    // is still running when the wait runs out (it is killed then).
    int waitFinished(int timeoutMs = 20000);
    bool running() const { return process_.state() != QProcess::NotRunning; }
    // Everything it wrote to stderr so far.
    QString errors();

private:
    ProgramSettings settings_;
    QProcess process_;
    QString errors_;
};

}  // namespace testsupport
