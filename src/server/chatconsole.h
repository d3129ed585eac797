// What the chat server tells its console: what happened, with its data. The
// server words nothing: each console, the operator's window or the service's
// log, chooses its sentences and colours, and whether to call the operator.
#pragma once

#include <QString>
#include <QtGlobal>

#include "chat/roomview.h"
#include "platform/sockets/socketreasons.h"

namespace server {

// Where a connection comes from.
struct Peer {
    QString address;
    quint16 port = 0;
};

// The user list's steps (userJoined, userLeft) come from the server's room.
class ChatConsole : public chat::RoomView {
public:
    virtual ~ChatConsole() = default;

    // A connection was accepted.
    virtual void connected(const Peer& peer) = 0;
    // The connection from `peer` joined the room under `name` (as the room
    // keeps it).
    virtual void joined(const QString& name, const Peer& peer) = 0;
    // A chat message went out to every client: a user's (`byOperator`
    // false), or the operator's own.
    virtual void said(const QString& sender, const QString& text, bool byOperator) = 0;
    // A connection closed; `name` is empty when it never joined.
    virtual void left(const QString& name, const Peer& peer) = 0;
    // A connection was closed at once, with nothing sent, for a limit.
    virtual void refused(const platform::Refusal& refusal) = 0;
    // A connection was ended for breaking a limit; its leave follows.
    virtual void dropped(const QString& name, const Peer& peer, platform::DropReason reason) = 0;
};

}  // namespace server
