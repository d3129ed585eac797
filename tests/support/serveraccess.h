// What tests may see of the server beyond its public face: the client table.
// ChatServer names this struct as a friend.
#pragma once

#include "server/chatserver.h"

struct ChatServerAccess {
    static const server::ClientTable& clients(const server::ChatServer& s) { return s.Clients; }
    // Complete messages of connection `index` that wait to be handled.
    static std::size_t waitingMessages(const server::ChatServer& s, int index) {
        if (index >= int(s.sessions_.size())) return 0;
        const auto& session = s.sessions_[std::size_t(index)];
        return session.pending.size() - session.next;
    }
};
