// The chat server wired to real sockets and the event pump.
#pragma once

#include "platform/eventpump.h"
#include "platform/sockets/socketarray.h"
#include "server/chatserver.h"

namespace server {

struct ChatService {
    ChatService(ChatConsole* console, QString serverName) : server(console, std::move(serverName)) {
        server.Attach(&sockets, &pump);
    }
    ChatServer server;
    platform::SocketArray sockets{&server};
    platform::EventPump pump{&sockets};
};

}  // namespace server
