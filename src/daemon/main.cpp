// parlomined: the chat server as a service, without a window. The same server
// as the console's on the wire; its console is a log on stderr.
#include <signal.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <cstdio>
#include <cstdlib>

#include "app/commandline.h"
#include "app/serverconfig.h"
#include "daemon/readiness.h"
#include "daemon/serviceconsole.h"
#include "discovery/announcer.h"
#include "discovery/serverannouncement.h"
#include "platform/process.h"
#include "server/chatservice.h"

namespace {

const QString kServerName = QStringLiteral("Chat Server");  // as the console's operator

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName("Parlomine");
    QCoreApplication::setApplicationVersion(PARLOMINE_VERSION);
    app::CommandLine commandLine(
        "parlomined",
        "The Parlomine chat server as a service, without a window: clients connect on TCP port "
        "6677, and joins, leaves and refusals are written to stderr.\n"
        "SIGTERM or SIGINT closes every connection and ends it with status 0. It ends with "
        "status 1 when it cannot listen, and 2 on a bad option or setting.",
        app::CommandLine::QtOptions::None);
    app::addServerOptions(commandLine, app::ServerProgram::Service);
    if (const auto status = commandLine.parse(app::argumentList(argc, argv))) return *status;
    QString error;
    const std::optional<app::ServerSettings> settings =
        app::readServerSettings(commandLine, &error);
    if (!settings) return commandLine.fail(error);

    platform::RaiseDescriptorLimit();
    QCoreApplication app(argc, argv);
    service::ServiceConsole console(settings->logMessages);
    // Qt's warnings (refused connections, a socket epoll will not watch) go
    // to the same log, stamped the same way.
    if (!service::ServiceConsole::IsJournal(stderr))
        qSetMessagePattern(
            "%{time yyyy-MM-ddThh:mm:ss} %{if-category}%{category}: %{endif}%{message}");

    server::ChatService chat(&console, kServerName);
    chat.server.setPort(settings->port);
    if (settings->maxMessage) chat.server.setMaxMessage(*settings->maxMessage);
    if (settings->outputCap || settings->outputBudget) {
        chat.sockets.setOutputLimits(
            settings->outputCap.value_or(platform::SocketArray::kOutputCap),
            settings->outputBudget.value_or(platform::SocketArray::kOutputBudget));
    }

    // On the LAN through Avahi, on the system bus (announce = false: not at all).
    discovery::Announcer announcer(settings->announce ? QDBusConnection::systemBus()
                                                      : QDBusConnection(QString()));

    // Caught from here on: a stop asked for during the start is taken once
    // the loop runs, rather than killing the process half started.
    platform::TerminationSignals termination;
    QObject::connect(&termination, &platform::TerminationSignals::terminationRequested, &app,
                     [&](int signalNumber) {
                         service::NotifyStopping();
                         announcer.withdraw();
                         chat.server.CloseAllSockets();
                         console.Note(QStringLiteral("stopped by %1; every connection is closed.")
                                          .arg(signalNumber == SIGINT ? "SIGINT" : "SIGTERM"));
                         // At once, as the console does: a pass or a write still
                         // due must not run on after every socket is gone.
                         std::fflush(nullptr);
                         std::_Exit(0);
                     });

    if (!chat.server.StartListening(&error)) {
        console.Note(
            QStringLiteral("cannot listen on TCP port %1: %2.").arg(settings->port).arg(error));
        return 1;
    }
    console.Note(QStringLiteral("listening on TCP port %1 (local IP %2).")
                     .arg(settings->port)
                     .arg(chat.sockets.LocalIP(0)));
    if (settings->announce)
        discovery::announceServer(announcer, settings->announceName, settings->port, kServerName);
    service::NotifyReady();

    return app.exec();
}
