// Parlomine client: a chat window that joins a Parlomine server.
#include <QApplication>
#include <QLineEdit>
#include <QSpinBox>

#include "app/commandline.h"
#include "app/identity.h"
#include "chat/protocol.h"
#include "client/clientwindow.h"
#include "client/lanservers.h"
#include "client/translations.h"

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName("Parlomine Client");
    QCoreApplication::setApplicationVersion(PARLOMINE_VERSION);
    app::CommandLine commandLine("parlomine-client",
                                 "A chat window for a Parlomine server on the local network.");
    commandLine.addOption({"host",
                           "The server's host name or address (the last one that worked; "
                           "127.0.0.1 at first).",
                           "HOST"});
    commandLine.addPortOption("port",
                              "The server's TCP port (the last one that worked; 6677 at first).",
                              chat::kDefaultPort);
    commandLine.addOption(
        {"name", "The name to join as (the last one used; the login name at first).", "NAME"});
    commandLine.addOption({"connect", "Connect at once with the values given."});
    commandLine.addOption(
        {"no-connect", "Do not connect at start, even with \"Connect at start\" on."});
    if (const auto status = commandLine.parse(app::argumentList(argc, argv))) return *status;

    QApplication app(argc, argv);
    app::setDesktopIdentity(QStringLiteral("org.parlomine.Parlomine.Client"));
    // The window in the user's language (the command line's help above
    // comes before the application, in English).
    const auto translators = client::installTranslations(QLocale::system());
    client::ClientWindow window;
    if (commandLine.isSet("host")) window.txtHost->setText(commandLine.value("host"));
    // What the command line gives wins over what the window remembered.
    if (commandLine.isSet("port")) window.txtPort->setValue(commandLine.port("port"));
    if (commandLine.isSet("name")) window.txtName->setText(commandLine.value("name"));
    // Closing the window hides it in the tray where there is one; "Quit" in
    // the tray's menu ends the program.
    QObject::connect(&window, &client::ClientWindow::quitRequested, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    window.cmbLan->browse();  // the servers on the LAN, beside the host field
    using Start = client::ClientWindow::StartConnect;
    // Told not to, it does not, whatever else the command line says.
    window.start(commandLine.isSet("no-connect") ? Start::Never
                 : commandLine.isSet("connect")  ? Start::Always
                                                 : Start::AsRemembered);
    return app.exec();
}
