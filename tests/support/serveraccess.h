// What tests may see of the server beyond its public face: each connection's
// record, with the name the room knows it by. ChatServer names this struct as
// a friend.
#pragma once

#include "server/chatserver.h"

struct ChatServerAccess {
    // A connection as the tests see it; a copy, taken when asked.
    struct Client {
        QString Name;
        QString RemoteIP;
        QByteArray Buffer;  // the start of a message still arriving
    };
    class Clients {
    public:
        explicit Clients(const server::ChatServer& s) : s_(s) {}
        int upperBound() const { return s_.Clients.upperBound(); }
        bool empty() const { return s_.Clients.empty(); }
        Client operator[](int index) const {
            // The record does not copy the address: it is the socket's.
            const server::ClientRecord& record = s_.Clients[index];
            return {s_.room_.nameOf(index), s_.sck_->RemoteHostIP(index),
                    record.tail().toByteArray()};
        }

    private:
        const server::ChatServer& s_;
    };
    static Clients clients(const server::ChatServer& s) { return Clients(s); }
    // Complete messages of connection `index` that wait to be handled.
    static std::size_t waitingMessages(const server::ChatServer& s, int index) {
        if (!s.Clients.has(index)) return 0;
        server::ClientRecord record = s.Clients[index];  // takeNext moves on
        std::size_t count = 0;
        QByteArray message;
        while (record.takeNext(message)) ++count;
        return count;
    }
};
