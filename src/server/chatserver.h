// ChatServer: the chat server's state and routines, the handler of the socket
// array's events. Everything runs on the GUI thread.
//
// Reentrancy: Broadcast lets pending events run between its sends, so any
// handler that broadcasts can have other handlers run in its middle: a close,
// a new connection, further data on the same connection. Every handler that
// resumes after a broadcast re-checks the connection serial of its socket and
// re-reads the client table by index (the table may have grown meanwhile).
// A connection's own close waits until its received messages are handled.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/eventpump.h"
#include "platform/sockets/socketcontrol.h"
#include "server/chatconsole.h"
#include "server/clienttable.h"

struct ChatServerAccess;  // the tests' view of the client table

namespace server {

class ChatServer : public platform::SocketEvents {
public:
    static constexpr quint16 kPort = 6677;
    // Longest message accepted, terminator excluded. A peer whose message is
    // longer, complete or still arriving, is dropped as if it had closed; the
    // messages it sent before that one are handled.
    static constexpr qsizetype kMaxMessage = 64 * 1024;

    // `serverName` is the operator's chat name: the first name of every user
    // list, the sender of the operator's messages, and the console's own entry.
    ChatServer(ChatConsole* console, QString serverName);
    const QString& ServerName() const { return serverName_; }

    // The sockets and the pump the server works with; set once before use.
    void Attach(platform::SocketControl* sockets, platform::EventPump* pump) {
        sck_ = sockets;
        pump_ = pump;
    }
    // The port StartListening uses; the program keeps kPort, tests choose a free one.
    void setPort(quint16 port) { port_ = port; }
    // The longest message accepted; the program keeps kMaxMessage. The fuzz
    // harness lowers it so that a few bytes reach both sides of the limit.
    void setMaxMessage(qsizetype length) { maxMessage_ = length; }

    // --- the socket pool and the client table --------------------------------
    // Closes everything and listens on the port. False, with the reason in
    // `error`, when the port cannot be listened on.
    bool StartListening(QString* error = nullptr);
    void CloseAllSockets();
    int FindFreeSocket();
    int ClientsUpperBound() const { return Clients.UpperBound(); }
    int AcceptClient(qintptr requestId);
    // Sends one complete wire message to every client socket. Pumps events.
    void Broadcast(const QString& message);
    // The operator's chat message: relayed to every client as the server's,
    // addressed to `addressee` ("&All" or a user's name), then logged. Pumps
    // events (see Broadcast).
    void SendServerMessage(const QString& text, const QString& addressee);

    // --- receiving ------------------------------------------------------------
    // Appends an arrival to the connection's buffer and dispatches every complete
    // message, each exactly once and in order, even when this is called again for
    // the same connection while one of its messages is being handled.
    void ExtractMessages(int index, const QString& text);
    // Called with every complete message just before it goes to its handler.
    // The fuzz harness checks exactly-once delivery with it.
    void setDispatchObserver(std::function<void(int index, const QString& message)> observer) {
        observer_ = std::move(observer);
    }

    // --- connection events ----------------------------------------------------
    void ConnectionRequest(int index, qintptr requestId) override;
    void DataArrival(int index, qint64 bytes) override;
    void CloseEvent(int index) override;
    QString PeerName(int index) const override {
        return Clients.has(index) ? Clients[index].Name : QString();
    }
    void HandleJoin(int index, const QString& message);
    void HandleChatMessage(int index, const QString& message);

    // --- the user list ----------------------------------------------------------
    QString BuildUserList() const;
    void SendUserList(int index);
    // Takes one entry of `name`, compared without regard to case, off the
    // console's list, if it has one.
    void RemoveUserFromList(const QString& name);

private:
    friend struct ::ChatServerAccess;

    // What the server keeps per connection beside its record; reset when the
    // connection leaves.
    struct Session {
        // Complete messages not yet handled: pending[next] onwards. A vector
        // read from an index rather than a deque, since an empty deque already
        // allocates a block, and this is kept for every idle connection.
        std::vector<QString> pending;
        std::size_t next = 0;
        // Moves the next pending message into `message`; false when none is left.
        bool takeNext(QString& message);
        bool draining = false;  // a call further up the stack is handling them
        bool closing = false;   // the peer closed; leave once they are handled
        bool listed = false;    // the connection has joined and has a list entry
    };

    void addUserToList(const QString& name);
    // Forgets every user: only the server's own entry is left on the list.
    void resetUserList();
    void dispatch(int index, const QString& message);
    void drain(int index);
    void overflow(int index);
    void leave(int index);
    Session& session(int index);

    ClientTable Clients;
    ChatConsole* console_;
    QString serverName_;
    // How many entries of each name, lower-cased, the console's list holds,
    // the server's own included: a join asks whether its name is listed, and
    // that must not cost a walk of the list.
    QHash<QString, int> listed_;
    platform::SocketControl* sck_ = nullptr;
    platform::EventPump* pump_ = nullptr;
    quint16 port_ = kPort;
    qsizetype maxMessage_ = kMaxMessage;
    std::vector<Session> sessions_;
    std::function<void(int, const QString&)> observer_;
};

}  // namespace server
