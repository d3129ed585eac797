// parlomined: the chat server as a service, without a window. The same server
// as the console's on the wire; its console is a log on stderr.
#include <errno.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <cstdio>
#include <cstdlib>

#include "app/applysettings.h"
#include "app/commandline.h"
#include "app/serverconfig.h"
#include "chat/protocol.h"
#include "discovery/announcer.h"
#include "discovery/serverannouncement.h"
#include "platform/process.h"
#include "server/chatservice.h"
#include "service/readiness.h"
#include "service/reload.h"
#include "service/serviceconsole.h"
#include "service/statusreport.h"

namespace {

const QString kServerName = chat::ServerName;  // as the console's operator

// Exit statuses. The unit restarts the service after a failure, except after
// kBadSetting (RestartPreventExitStatus=2): a setting that can never work
// will not mend itself by a restart.
constexpr int kCannotListen = 1;
constexpr int kBadSetting = 2;

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName("Parlomine");
    QCoreApplication::setApplicationVersion(PARLOMINE_VERSION);
    app::CommandLine commandLine(
        "parlomined",
        "The Parlomine chat server as a service, without a window: clients connect on TCP port "
        "6677, and joins, leaves and refusals are written to stderr.\n"
        "SIGHUP reads the configuration file again and applies what can change without a "
        "restart. SIGTERM or SIGINT closes every connection and ends it with status 0. It ends "
        "with status 1 when it cannot listen, and 2 on a bad option or setting, a port it may "
        "not use included.",
        app::CommandLine::QtOptions::None);
    app::addServerOptions(commandLine, app::ServerProgram::Service);
    commandLine.addOption({"check-config",
                           "Read the settings, say what is wrong with them if anything, and exit "
                           "(status 0, or 2): the unit's reload runs it first."});
    if (const auto status = commandLine.parse(app::argumentList(argc, argv))) return *status;
    QString error;
    std::optional<app::ServerSettings> settings = app::readServerSettings(commandLine, &error);
    if (!settings) {
        // For the journal, an error ("<3>"): journalctl -p err shows it.
        if (service::ServiceConsole::isJournal(stderr)) std::fputs("<3>", stderr);
        return commandLine.fail(error);
    }
    if (commandLine.isSet("check-config")) return 0;

    platform::raiseDescriptorLimit();
    QCoreApplication app(argc, argv);
    service::ServiceConsole console(settings->logMessages);
    // Qt's warnings (refused connections, drops, a socket epoll will not
    // watch) go to the same log: stamped the same way on a terminal, with
    // their priority for the journal.
    if (service::ServiceConsole::isJournal(stderr)) {
        qSetMessagePattern(
            "%{if-critical}<3>%{endif}%{if-fatal}<2>%{endif}%{if-warning}<4>%{endif}"
            "%{if-debug}<7>%{endif}%{if-category}%{category}: %{endif}%{message}");
    } else {
        qSetMessagePattern(
            "%{time yyyy-MM-ddThh:mm:ss} %{if-category}%{category}: %{endif}%{message}");
    }
    console.takeQtMessages();
    console.note(service::settingsSource(*settings) + '.');

    server::ChatService chat(&console, kServerName);
    chat.server.setPort(settings->port);
    app::applyServerSettings(*settings, chat);
    service::StatusReport status(chat);

    // On the LAN through Avahi, on the system bus (announce = false: not at all).
    discovery::Announcer announcer(settings->announce ? QDBusConnection::systemBus()
                                                      : QDBusConnection(QString()));

    // Caught from here on: a stop asked for during the start is taken once
    // the loop runs, rather than killing the process half started.
    platform::TerminationSignals termination;
    QObject::connect(&termination, &platform::TerminationSignals::terminationRequested, &app,
                     [&](int signalNumber) {
                         service::notifyStopping();
                         announcer.withdraw();
                         chat.server.CloseAllSockets();
                         console.note(QStringLiteral("stopped by %1; every connection is closed.")
                                          .arg(signalNumber == SIGINT ? "SIGINT" : "SIGTERM"));
                         // At once, as the console does: a pass or a write still
                         // due must not run on after every socket is gone.
                         std::fflush(nullptr);
                         std::_Exit(0);
                     });
    platform::HangupSignal hangup;
    QObject::connect(&hangup, &platform::HangupSignal::reloadRequested, &app, [&] {
        service::notifyReloading();
        QString why;
        const bool reloaded = service::reloadSettings(commandLine, *settings, chat, console, &why);
        status.setNote(reloaded ? QString() : "; the last reload failed: " + why);
        service::notifyReady();
    });

    if (!chat.server.StartListening(&error)) {
        // errno is still the failed bind's: a port below 1024 without the
        // privilege for it fails the same way at every start.
        const bool forbidden = errno == EACCES;
        console.note(QStringLiteral("cannot listen on TCP port %1%2: %3.%4")
                         .arg(settings->port)
                         .arg(settings->listen.isEmpty() ? QString() : " of " + settings->listen)
                         .arg(error, forbidden ? " A port below 1024 needs a privilege the "
                                                 "service does not have; choose another."
                                               : ""),
                     service::ServiceConsole::Priority::Error);
        return forbidden ? kBadSetting : kCannotListen;
    }
    if (settings->listen.isEmpty()) {
        console.note(QStringLiteral("listening on TCP port %1 (local IP %2).")
                         .arg(settings->port)
                         .arg(chat.sockets.LocalIP(0)));
    } else {
        console.note(QStringLiteral("listening on TCP port %1 of %2 only.")
                         .arg(settings->port)
                         .arg(settings->listen));
    }
    if (settings->announce)
        discovery::announceServer(announcer, settings->announceName, settings->port, kServerName);
    service::notifyReady();
    status.start();

    return app.exec();
}
