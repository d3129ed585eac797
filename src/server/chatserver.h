// ChatServer: the chat server's state and routines, the handler of the socket
// array's events. Everything runs on the GUI thread, one handler at a time:
// a broadcast queues its message for every client and returns, so no handler
// runs inside another.
//
// A connection's complete messages wait in its record and are handled in
// the socket array's passes (HandleWaiting), a bounded number per pass and a
// few per connection in turn, so that one client that writes fast gets its
// share of the server and no more. While messages of its own wait, the
// connection is not read: TCP's window slows its peer down. Its close waits
// until they are handled.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <deque>
#include <functional>
#include <vector>

#include "chat/room.h"
#include "platform/sockets/socketcontrol.h"
#include "server/chatconsole.h"
#include "server/clienttable.h"
#include "server/servercounts.h"

struct ChatServerAccess;  // the tests' view of the client table

namespace server {

class ChatServer : public platform::SocketEvents {
public:
    static constexpr quint16 kPort = 6677;
    // Longest message accepted, terminator excluded. A peer whose message is
    // longer, complete or still arriving, is dropped as if it had closed; the
    // messages it sent before that one are handled.
    static constexpr qsizetype kMaxMessage = 64 * 1024;

    // Messages handled in one pass at most, and the time one pass may spend
    // on them: enough that a pass wastes little on its own costs, little
    // enough that the window and the timers are never kept waiting long. A
    // message started is finished, so a pass may run over by one message.
    static constexpr int kPassMessages = 1000;
    static constexpr std::chrono::microseconds kPassTime{1000};
    // Messages of one connection handled before the next connection's turn.
    static constexpr int kTurnMessages = 16;

    // `serverName` is the operator's chat name: the first name of every user
    // list, the sender of the operator's messages, and the console's own entry.
    ChatServer(ChatConsole* console, QString serverName);
    const QString& ServerName() const { return room_.ServerName(); }

    // The sockets the server works with; set once before use.
    void Attach(platform::SocketControl* sockets) { sck_ = sockets; }
    // Replaces kPassMessages and kPassTime (zero: no time limit); the fuzz
    // harness and tests use a few messages and no time limit, so that a pass
    // ends at a known point.
    void setPassBudget(int messages, std::chrono::microseconds time) {
        passMessages_ = messages;
        passTime_ = time;
    }
    // The port StartListening uses; the program keeps kPort, tests choose a free one.
    void setPort(quint16 port) { port_ = port; }
    // The longest message accepted; the program keeps kMaxMessage. The fuzz
    // harness lowers it so that a few bytes reach both sides of the limit.
    void setMaxMessage(qsizetype length) { maxMessage_ = length; }
    // Sent to each newcomer after its user list, from the server to
    // everyone, one chat message per line; empty sends nothing. Changing it
    // concerns the joins from then on.
    void setWelcome(const QString& text);

    // --- what the service reports ----------------------------------------------
    const ServerCounts& Counts() const { return counts_; }
    // Connections open now, and the users among them who have joined under
    // a name. A walk of the table: for a status line every few seconds.
    int ConnectionCount() const;
    int UserCount() const;

    // --- the socket pool and the client table --------------------------------
    // Closes everything and listens on the port. False, with the reason in
    // `error`, when the port cannot be listened on.
    bool StartListening(QString* error = nullptr);
    void CloseAllSockets();
    int FindFreeSocket();
    int ClientsUpperBound() const { return Clients.UpperBound(); }
    int AcceptClient(qintptr requestId);
    // Queues one complete wire message for every client connected now, in
    // ascending socket index. The socket array writes the queues.
    void Broadcast(const QString& message);
    // The same for a message already in wire bytes.
    void BroadcastWire(const QByteArray& bytes);
    // The operator's chat message: relayed to every client as the server's,
    // addressed to `addressee` ("&All" or a user's name), then logged.
    void SendServerMessage(const QString& text, const QString& addressee);

    // --- receiving ------------------------------------------------------------
    // Appends an arrival, as it came on the wire, to the connection's buffer
    // and queues its complete messages to be handled, each exactly once and in
    // order.
    void ExtractMessages(int index, const QByteArray& arrival);
    // Handles waiting messages within the pass budget; true when some wait.
    bool HandleWaiting() override;
    // Called with every complete message, as it came on the wire, just before
    // it goes to its handler. The fuzz harness checks exactly-once delivery
    // with it.
    void setDispatchObserver(std::function<void(int index, const QByteArray& message)> observer) {
        observer_ = std::move(observer);
    }

    // --- connection events ----------------------------------------------------
    void ConnectionRequest(int index, qintptr requestId) override;
    void DataArrival(int index, qint64 bytes) override;
    void CloseEvent(int index) override;
    QString PeerName(int index) const override { return room_.NameOf(index); }
    void HandleJoin(int index, const QString& message);
    // With the message as it came on the wire: relayed unchanged, it is not
    // encoded again.
    void HandleChatMessage(int index, const QByteArray& message);

    // --- the user list ----------------------------------------------------------
    // Sends "LST", who is present now, to connection `index`.
    void SendUserList(int index);

private:
    friend struct ::ChatServerAccess;

    void dispatch(int index, const QByteArray& message);
    // Handles up to `count` of the connection's messages, fewer once
    // `deadline` has passed, and says how many. When it has none left, its
    // reading resumes or, if it closed, it leaves.
    int handleTurn(int index, int count, std::chrono::steady_clock::time_point deadline);
    void overflow(int index);
    void leave(int index);
    // Refuses a pending connection from outside the allowed networks: it is
    // closed with nothing sent. True when it was refused.
    bool refuseOutsider(qintptr requestId);
    void sendWelcome(int index);

    ClientTable Clients;
    ChatConsole* console_;
    chatcore::Room room_;  // who is present; it keeps the console's list
    platform::SocketControl* sck_ = nullptr;
    quint16 port_ = kPort;
    qsizetype maxMessage_ = kMaxMessage;
    std::deque<int> waiting_;  // connections with messages to handle, in turn
    int passMessages_ = kPassMessages;
    std::chrono::microseconds passTime_ = kPassTime;
    std::function<void(int, const QByteArray&)> observer_;
    QList<QByteArray> welcome_;  // one wire message per line of the welcome
    ServerCounts counts_;
};

}  // namespace server
