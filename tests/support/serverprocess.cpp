/*
 * Runs a server program as a child process and watches it from outside. start() prepares the
 * environment and launches it, waitListening() polls the kernel's socket tables, and signal()
 * followed by waitFinished() collects its end. Both waits go through waitFor, so the test's event
 * loop keeps turning.
 */
#include "support/serverprocess.h"

#include <signal.h>

#include <QFile>
#include <QProcessEnvironment>

#include "support/waitfor.h"

namespace testsupport {

bool isListening(quint16 port) {
    // Lines read "sl local_address rem_address st ...", the address as
    // HEXADDR:HEXPORT, the state 0A for LISTEN.
    const QByteArray wanted = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(table);
        if (!file.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // Port 80 is sought as ":0050"; the colon ties the match to the start of the port.
            // Blank lines have too few fields and drop out here.
            if (fields.size() > 3 && fields[1].endsWith(wanted) && fields[3] == "0A") return true;
        }
    }
    return false;
}

ServerProcess::~ServerProcess() {
    if (running()) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

void ServerProcess::start(const QString& program, const QStringList& arguments,
                          const QStringList& environment) {
    QProcessEnvironment env = settings_.withHome(QProcessEnvironment::systemEnvironment());
    for (const char* name :
         {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "NOTIFY_SOCKET", "JOURNAL_STREAM"})
        env.remove(name);
    // Applied after the removals, so a caller can set one of those names again. The first '='
    // splits: "A=b=c" sets A to "b=c".
    for (const QString& setting : environment)
        env.insert(setting.section('=', 0, 0), setting.section('=', 1));
    process_.setProcessEnvironment(env);
    process_.start(program, settings_.withConfig(arguments));
    process_.waitForStarted(10000);
}

bool ServerProcess::waitListening(quint16 port, int timeoutMs) {
    return waitFor([&] { return !running() || isListening(port); }, timeoutMs) && running();
}

void ServerProcess::signal(int number) {
    // With no process running, processId() is 0, and kill(0, ...) would signal the test's own
    // process group.
    if (running()) ::kill(pid_t(process_.processId()), number);
}

int ServerProcess::waitFinished(int timeoutMs) {
    if (!waitFor([&] { return !running(); }, timeoutMs)) {
        process_.kill();
        process_.waitForFinished(5000);
        return -1;
    }
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

QString ServerProcess::errors() {
    // Reading drains QProcess's buffer, so errors_ gathers the text for later calls.
    errors_ += QString::fromUtf8(process_.readAllStandardError());
    return errors_;
}

}  // namespace testsupport
