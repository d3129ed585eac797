// What tests may see of the server beyond its public face: the client table.
// ChatServer names this struct as a friend.
#pragma once

#include "server/chatserver.h"

struct ChatServerAccess {
    static const server::ClientTable& clients(const server::ChatServer& s) { return s.Clients; }
};
