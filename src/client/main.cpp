// Parlomine client: a chat window that joins a Parlomine server.
#include <QApplication>
#include <QLineEdit>
#include <QSpinBox>

#include "app/commandline.h"
#include "app/identity.h"
#include "client/clientwindow.h"
#include "client/lanservers.h"

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName("Parlomine Client");
    QCoreApplication::setApplicationVersion(PARLOMINE_VERSION);
    app::CommandLine commandLine("parlomine-client",
                                 "A chat window for a Parlomine server on the local network.");
    commandLine.addOption({"host",
                           "The server's host name or address (the last one that worked; "
                           "127.0.0.1 at first).",
                           "HOST"});
    commandLine.addPortOption(
        "port", "The server's TCP port (the last one that worked; 6677 at first).", 6677);
    commandLine.addOption(
        {"name", "The name to join as (the last one used; the login name at first).", "NAME"});
    commandLine.addOption({"connect", "Connect at once with the values given."});
    if (const auto status = commandLine.parse(app::argumentList(argc, argv))) return *status;

    QApplication app(argc, argv);
    app::SetDesktopIdentity(QStringLiteral("org.parlomine.Parlomine.Client"));
    client::ClientWindow window;
    if (commandLine.isSet("host")) window.txtHost->setText(commandLine.value("host"));
    // What the command line gives wins over what the window remembered.
    if (commandLine.isSet("port")) window.txtPort->setValue(commandLine.port("port"));
    if (commandLine.isSet("name")) window.txtName->setText(commandLine.value("name"));
    window.show();
    window.cmbLan->browse();  // the servers on the LAN, beside the host field
    if (commandLine.isSet("connect")) window.connectToServer();
    return app.exec();
}
