// The chat server wired to real sockets.
#pragma once

#include "platform/sockets/socketarray.h"
#include "server/chatserver.h"

namespace server {

struct ChatService {
    ChatService(ChatConsole* console, QString serverName) : server(console, std::move(serverName)) {
        server.attach(&sockets);
    }
    ChatServer server;
    platform::SocketArray sockets{&server};
};

}  // namespace server
