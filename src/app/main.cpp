// Parlomine server: the command line, the application object, the console
// window and the event loop.
#include <QApplication>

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
    const std::optional<app::ServerSettings> settings =
        app::readServerSettings(commandLine, &error);
    if (!settings) return commandLine.fail(error);

    platform::RaiseDescriptorLimit();
    QApplication app(argc, argv);
    app::SetDesktopIdentity(QStringLiteral("org.parlomine.Parlomine"));
    app.setQuitOnLastWindowClosed(false);  // the console ends the program itself

    frmMain console;
    if (settings->exitPage) console.setExitPage(QUrl(*settings->exitPage));
    console.setLimits(settings->maxMessage, settings->outputCap, settings->outputBudget);
    console.setAnnouncement(settings->announce, settings->announceName);
    platform::TerminationSignals termination;
    QObject::connect(&termination, &platform::TerminationSignals::terminationRequested, &console,
                     &frmMain::Exit);
    // The end of the desktop session asks every window to close; if it ends
    // the loop some other way, take the same exit.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &console, &frmMain::Exit);

    console.show();
    console.Load(settings->port);
    return app.exec();
}
