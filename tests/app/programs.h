// Running the built programs from a test: with or without a display, to the
// end or while the test talks to them.
#pragma once

#include <signal.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "support/programsettings.h"

namespace apptest {

struct Finished {
    int status = -1;  // the exit status; -1 when it did not end by itself
    QString out;
    QString err;
};

// Without any display or platform setting: help, version and errors must not
// need one, and a program that runs must have been told -platform itself.
inline QProcessEnvironment withoutDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
    return env;
}

// Whether `program` is one of the servers, which read a configuration file.
inline bool isServer(const QString& program) {
    return program == PARLOMINE_SERVER_BINARY || program == PARLOMINED_BINARY;
}

// Starts `program` with settings of the test's own: a server with their
// configuration file unless `arguments` name one, every program with their
// home folders.
inline void startWith(QProcess& process, const testsupport::ProgramSettings& settings,
                      const QString& program, const QStringList& arguments) {
    process.setProcessEnvironment(settings.withHome(withoutDisplay()));
    process.start(program, isServer(program) ? settings.withConfig(arguments) : arguments);
}

// Runs `program` to its end (30 s at most, then it is killed).
inline Finished runToEnd(const QString& program, const QStringList& arguments) {
    const testsupport::ProgramSettings settings;
    QProcess process;
    startWith(process, settings, program, arguments);
    Finished run;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// A program started for the test to talk to; killed at the end of the scope
// if it is still running.
class Running {
public:
    Running(const QString& program, const QStringList& arguments) {
        startWith(process, settings, program, arguments);
        started = process.waitForStarted(10000);
    }
    ~Running() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    bool running() const { return process.state() == QProcess::Running; }
    void signal(int number) { ::kill(pid_t(process.processId()), number); }

    const testsupport::ProgramSettings settings;  // before the process that reads them
    QProcess process;
    bool started = false;
};

}  // namespace apptest
