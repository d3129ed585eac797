// ChatServer: the chat server's state and routines, the handler of the socket
// array's events. Everything runs on the GUI thread.
//
// Reentrancy: Broadcast lets pending events run between its sends, so any
// handler that broadcasts can have other handlers run in its middle: a close,
// a new connection, further data on the same connection. Every handler that
// resumes after a broadcast re-checks the connection serial of its socket and
// re-reads the client table by index (the table may have grown meanwhile).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

#include "platform/eventpump.h"
#include "platform/sockets/socketcontrol.h"
#include "server/chatconsole.h"
#include "server/clienttable.h"

namespace server {

class ChatServer : public platform::SocketEvents {
public:
    static constexpr quint16 kPort = 6677;
    // Longest incomplete message kept; a peer that sends more without a
    // terminator is dropped as if it had closed.
    static constexpr qsizetype kMaxIncomplete = 64 * 1024;

    explicit ChatServer(ChatConsole* console) : console_(console) {}

    // The sockets and the pump the server works with; set once before use.
    void Attach(platform::SocketControl* sockets, platform::EventPump* pump) {
        sck_ = sockets;
        pump_ = pump;
    }
    // The port StartListening uses; the program keeps kPort, tests choose a free one.
    void setPort(quint16 port) { port_ = port; }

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

    // --- receiving ------------------------------------------------------------
    // Appends an arrival to the connection's buffer and dispatches every complete
    // message, each exactly once and in order, even when this is called again for
    // the same connection while one of its messages is being handled.
    void ExtractMessages(int index, const QString& text);

    // --- connection events ----------------------------------------------------
    void ConnectionRequest(int index, qintptr requestId) override;
    void DataArrival(int index, qint64 bytes) override;
    void CloseEvent(int index) override;
    void HandleJoin(int index, const QString& message);
    void HandleChatMessage(int index, const QString& message);

    // --- the user list ----------------------------------------------------------
    QString BuildUserList() const;
    void SendUserList(int index);
    void RemoveUserFromList(const QString& name);

    ClientTable Clients;

private:
    // Complete messages of one connection not yet handled, and whether a call
    // further up the stack is handling them (it will handle new ones too).
    struct Inbox {
        std::deque<QString> pending;
        bool draining = false;
    };

    void dispatch(int index, const QString& message);
    void drain(int index);
    Inbox& inbox(int index);
    bool sendTo(int index, const QString& message);

    ChatConsole* console_;
    platform::SocketControl* sck_ = nullptr;
    platform::EventPump* pump_ = nullptr;
    quint16 port_ = kPort;
    std::vector<Inbox> inboxes_;
};

}  // namespace server
