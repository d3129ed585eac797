// ChatServer: the chat server's state and routines, the handler of the socket
// array's events. Everything runs on the GUI thread, one handler at a time:
// a broadcast queues its message for every client and returns, so no handler
// runs inside another.
//
// A connection's complete messages wait in its record and are handled in
// the socket array's passes (handleWaiting), a bounded number per pass and a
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
#include <queue>
#include <vector>

#include "chat/protocol.h"
#include "chat/room.h"
#include "platform/sockets/socketcontrol.h"
#include "server/chatconsole.h"
#include "server/clienttable.h"
#include "server/servercounts.h"

struct ChatServerAccess;  // the tests' view of the client table

namespace server {

class ChatServer : public platform::SocketEvents {
public:
    static constexpr quint16 kPort = chat::kDefaultPort;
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
    // Everything read from all connections and not yet handled, partial
    // messages and complete ones that wait, together. Far more than a room
    // of thousands ever holds at once (each connection reads at most 64 KiB
    // before its messages are handled), little enough that many connections
    // that each keep within their own limits cannot take the machine's
    // memory. See checkInputBudget for what happens near it.
    static constexpr qsizetype kInputBudget = 64 * 1024 * 1024;
    // Longest name the room keeps, lists and logs, in characters; a longer
    // one is cut. Four times what the chat client lets a user type: a name
    // is a word or two, and one of 64 KiB would cost every newcomer's user
    // list and the operator's list that much, outside every budget.
    static constexpr qsizetype kMaxName = 256;

    // `serverName` is the operator's chat name: the first name of every user
    // list, the sender of the operator's messages, and the console's own entry.
    ChatServer(ChatConsole* console, QString serverName);
    const QString& ServerName() const { return room_.ServerName(); }

    // The sockets the server works with; set once before use.
    void attach(platform::SocketControl* sockets) { sck_ = sockets; }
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
    // Replaces kInputBudget; tests use a small one.
    void setInputBudget(qsizetype bytes) { inputBudget_ = bytes; }
    // Each connection's share: `rate` bytes a second with a burst of `burst`
    // (see FloodGate). Off (rate 0) unless set: the programs set it from
    // their settings, where it is on by default.
    void setFloodLimit(qint64 rate, qint64 burst) { flood_.set(rate, burst); }
    // Bytes read from all connections and not handled yet.
    qsizetype inputHeld() const { return inputHeld_; }
    // Sent to each newcomer after its user list, from the server to
    // everyone, one chat message per line; empty sends nothing. Changing it
    // concerns the joins from then on.
    void setWelcome(const QString& text);

    // --- what the service reports ----------------------------------------------
    const ServerCounts& counts() const { return counts_; }
    // Connections open now, and the users among them who have joined under
    // a name. A walk of the table: for a status line every few seconds.
    int connectionCount() const;
    int userCount() const;

    // --- the socket pool and the client table --------------------------------
    // Closes everything and listens on the port. False, with the reason in
    // `error`, when the port cannot be listened on.
    bool StartListening(QString* error = nullptr);
    void CloseAllSockets();
    int FindFreeSocket();
    int ClientsUpperBound() const { return Clients.upperBound(); }
    int AcceptClient(qintptr requestId);
    // Queues one complete wire message for every client connected now, in
    // ascending socket index. The socket array writes the queues.
    void Broadcast(const QString& message);
    // The same for a message already in wire bytes.
    void broadcastWire(const QByteArray& bytes);
    // The operator's chat message: relayed to every client as the server's,
    // addressed to `addressee` ("&All" or a user's name), then logged.
    void sendServerMessage(const QString& text, const QString& addressee);

    // --- receiving ------------------------------------------------------------
    // Appends an arrival, as it came on the wire, to the connection's buffer
    // and queues its complete messages to be handled, each exactly once and in
    // order.
    void ExtractMessages(int index, const QByteArray& arrival);
    // Handles waiting messages within the pass budget; true when some wait.
    bool handleWaiting() override;
    // Called with every complete message, as it came on the wire, just before
    // it goes to its handler. The fuzz harness checks exactly-once delivery
    // with it.
    void setDispatchObserver(std::function<void(int index, const QByteArray& message)> observer) {
        observer_ = std::move(observer);
    }

    // --- connection events ----------------------------------------------------
    void connectionRequest(int index, qintptr requestId) override;
    void DataArrival(int index, qint64 bytes) override;
    void closeEvent(int index) override;
    void connectionRefused(const platform::Refusal& refusal) override;
    void connectionDropped(int index, platform::DropReason reason) override;
    void HandleJoin(int index, const QString& message);
    // With the message as it came on the wire: relayed unchanged, it is not
    // encoded again.
    void HandleChatMessage(int index, const QByteArray& message);

    // --- the user list ----------------------------------------------------------
    // The text of "LST": the server's name, then the name of every joined
    // connection in index order, CR LF between them.
    QString BuildUserList() const;
    // Sends "LST", who is present now, to connection `index`.
    void SendUserList(int index);

private:
    friend struct ::ChatServerAccess;

    void dispatch(int index, const QByteArray& message);
    Peer peerOf(int index) const;
    // Handles up to `count` of the connection's messages, fewer once
    // `deadline` has passed, and says how many. When it has none left, its
    // reading resumes or, if it closed, it leaves.
    int handleTurn(int index, int count, std::chrono::steady_clock::time_point deadline);
    // Drops a connection whose message passed the longest accepted; its
    // bytes from `from` on are discarded, the complete messages before are
    // still handled.
    void overflow(int index, qsizetype from);
    void leave(int index);
    // Input accounting: brings the total up to date with the record's buffer.
    void recount(ClientRecord& r);
    // Gives the memory of handled messages back.
    void compact(ClientRecord& r);
    // Keeps a connection's reading held while its messages wait, or while the
    // input budget is tight and it holds more than its share.
    void updateHold(int index);
    void checkInputBudget(int index);
    void dropLargestPartials();
    void releaseBudgetHolds();
    void updateReadLimit();
    // A connection past its allowance waits for the clock, out of the turns.
    void rest(int index);
    void wakeRested(std::chrono::steady_clock::time_point now);
    void sendWelcome(int index);

    ClientTable Clients;
    ChatConsole* console_;
    chat::Room room_;  // who is present; it keeps the console's list
    platform::SocketControl* sck_ = nullptr;
    quint16 port_ = kPort;
    qsizetype maxMessage_ = kMaxMessage;
    std::deque<int> waiting_;  // connections with messages to handle, in turn
    // Connections past their allowance, by the time they have some again.
    std::priority_queue<std::pair<std::chrono::steady_clock::time_point, int>,
                        std::vector<std::pair<std::chrono::steady_clock::time_point, int>>,
                        std::greater<>>
        resting_;
    FloodGate flood_;
    qsizetype inputBudget_ = kInputBudget;
    qsizetype inputHeld_ = 0;
    qsizetype unfinishedHeld_ = 0;  // of which messages still arriving
    int holders_ = 0;               // records holding input
    std::vector<int> budgetHeld_;   // connections held while the budget is tight
    qsizetype readLimit_ = 0;       // what the sockets were last told
    int passMessages_ = kPassMessages;
    std::chrono::microseconds passTime_ = kPassTime;
    std::function<void(int, const QByteArray&)> observer_;
    QList<QByteArray> welcome_;  // one wire message per line of the welcome
    ServerCounts counts_;
};

}  // namespace server
