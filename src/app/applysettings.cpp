/*
 * Carries settings that were already read and checked into the chat server and its socket array. A
 * reload goes through the same path as the start: read, compare with the running settings, put
 * back what cannot move, apply, and only then remember the result. A failed read returns before
 * anything is touched.
 */
#include "app/applysettings.h"

#include "platform/sockets/networklist.h"

namespace app {

void applyServerSettings(const ServerSettings& settings, server::ChatService& chat) {
    chat.server.setMaxMessage(settings.maxMessage.value_or(server::ChatServer::kMaxMessage));
    chat.sockets.setOutputLimits(
        settings.outputCap.value_or(platform::SocketArray::kOutputCap),
        settings.outputBudget.value_or(platform::SocketArray::kOutputBudget));
    chat.sockets.setAllowed(
        platform::NetworkList::parse(settings.allow).value_or(platform::NetworkList()));
    chat.server.setWelcome(settings.welcome);
    chat.server.setInputBudget(settings.inputBudget.value_or(server::ChatServer::kInputBudget));
    chat.sockets.setMaxPerAddress(settings.maxPerAddress);
    chat.server.setFloodLimit(settings.floodRate, settings.floodBurst);
    // Used when the server next listens: at the start.
    chat.sockets.setListenAddress(settings.listen);
}

std::optional<QStringList> reloadServerSettings(const CommandLine& commandLine,
                                                ServerSettings& running, server::ChatService& chat,
                                                QString* error) {
    std::optional<ServerSettings> read = readServerSettings(commandLine, error);
    if (!read) return std::nullopt;
    // Has to run before port and listen are overwritten below; after that the two sets would agree
    // and no name would be given.
    const QStringList waiting = settingsNeedingRestart(running, *read);
    read->port = running.port;  // still listening where it started
    read->listen = running.listen;
    applyServerSettings(*read, chat);
    // The old port stays in `running`, so a change keeps being named: started on 6677 with 7000 in
    // the file, each reload gives "port" until a restart.
    running = *read;
    return waiting;
}

QStringList settingsNeedingRestart(const ServerSettings& running, const ServerSettings& read) {
    QStringList names;
    // The listener is bound once: moving it would close every connection,
    // which is what a restart is for.
    if (read.port != running.port) names << QStringLiteral("port");
    if (read.listen != running.listen) names << QStringLiteral("listen");
    return names;
}

}  // namespace app
