// Parlomine server: the command line, the application object, the console
// window and the event loop.
#include <QApplication>

#include "app/applysettings.h"
#include "app/commandline.h"
#include "app/identity.h"
#include "app/serverconfig.h"
#include "console/frmmain.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName("Parlomine");
    QCoreApplication::setApplicationVersion(PARLOMINE_VERSION);
    app::CommandLine commandLine(
        "parlomine-server",
        "The Parlomine chat server with its operator's console.\n"
        "Clients connect on TCP port 6677; --port runs a second server beside it.");
    app::addServerOptions(commandLine, app::ServerProgram::Console);
    if (const auto status = commandLine.parse(app::argumentList(argc, argv))) return *status;
    QString error;
    std::optional<app::ServerSettings> settings = app::readServerSettings(commandLine, &error);
    if (!settings) return commandLine.fail(error);

    platform::raiseDescriptorLimit();
    QApplication app(argc, argv);
    app::setDesktopIdentity(QStringLiteral("org.parlomine.Parlomine"));
    app.setQuitOnLastWindowClosed(false);  // the console ends the program itself

    console::frmMain console;
    if (settings->exitPage) console.setExitPage(QUrl(*settings->exitPage));
    app::applyServerSettings(*settings, console.service());
    console.setAnnouncement(settings->announce, settings->announceName);
    platform::TerminationSignals termination;
    QObject::connect(&termination, &platform::TerminationSignals::terminationRequested, &console,
                     &console::frmMain::Exit);
    // The end of the desktop session asks every window to close; if it ends
    // the loop some other way, take the same exit.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &console, &console::frmMain::Exit);

    // A reload reads the file again, as the service's does; what it finds
    // goes to stderr, the window's log being the chat's.
    platform::HangupSignal hangup;
    QObject::connect(&hangup, &platform::HangupSignal::reloadRequested, &console, [&] {
        QString why;
        const std::optional<QStringList> waiting =
            app::reloadServerSettings(commandLine, *settings, console.service(), &why);
        if (!waiting) {
            qWarning("reload failed, the running settings stay: %s", qUtf8Printable(why));
            return;
        }
        for (const QString& name : *waiting)
            qWarning("%s changed; it takes effect when the console starts again",
                     qUtf8Printable(name));
        if (settings->exitPage) console.setExitPage(QUrl(*settings->exitPage));
        qInfo("reloaded the settings from %s",
              qUtf8Printable(settings->file.isEmpty() ? QStringLiteral("the defaults")
                                                      : settings->file));
    });

    console.show();
    console.load(settings->port);
    return app.exec();
}
