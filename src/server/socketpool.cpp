// The socket pool and the client table: listening, finding a free socket,
// accepting, sending to all, closing everything.
#include "chat/protocol.h"
#include "platform/textcodec.h"
#include "server/chatserver.h"

namespace server {

using platform::SocketControl;

ChatServer::ChatServer(ChatConsole* console, QString serverName)
    : console_(console), room_(std::move(serverName), console) {}

bool ChatServer::StartListening(QString* error) {
    CloseAllSockets();
    sck_->Close(0);
    sck_->setLocalPort(0, port_);
    return sck_->Listen(0, error);
}

void ChatServer::CloseAllSockets() {
    sck_->Close(0);
    const int high = sck_->upperBound();
    for (int i = 1; i <= high; ++i) {
        sck_->Close(i);
        sck_->unload(i);
    }
    // Nothing that waited is handled for connections that are gone.
    Clients.clear();
    waiting_.clear();
    resting_ = {};
    budgetHeld_.clear();
    inputHeld_ = 0;
    unfinishedHeld_ = 0;
    holders_ = 0;
    updateReadLimit();
    room_.Clear();
}

int ChatServer::FindFreeSocket() {
    const int high = sck_->upperBound();
    if (high == 0) {
        sck_->load(1);
        sck_->Close(1);
        return 1;
    }
    // A full pool refuses without a walk of all 32,766 sockets: in a storm of
    // connections it is asked thousands of times a second.
    if (high == SocketControl::kMaxIndex && sck_->connectionCount() == high) return 0;
    for (int i = 1; i <= high; ++i) {
        if (sck_->State(i) == SocketControl::Closed) return i;
    }
    if (high < SocketControl::kMaxIndex) {
        sck_->load(high + 1);
        sck_->Close(high + 1);
        return high + 1;
    }
    return 0;
}

int ChatServer::AcceptClient(qintptr requestId) {
    const int index = FindFreeSocket();
    if (index <= 0) return 0;
    if (!sck_->Accept(index, requestId)) return 0;
    // The index's earlier connection, if any, left the room when it closed.
    Clients.growTo(index);
    return index;
}

void ChatServer::Broadcast(const QString& message) {
    if (sck_->upperBound() == 0) return;  // nobody to encode it for
    broadcastWire(platform::encodeAnsi(message));
}

void ChatServer::broadcastWire(const QByteArray& bytes) {
    const int high = sck_->upperBound();
    for (int i = 1; i <= high; ++i) {
        sck_->SendData(i, bytes);  // a closed socket refuses; nothing to do about it
    }
}

void ChatServer::sendServerMessage(const QString& text, const QString& addressee) {
    Broadcast(chat::buildMessage(chat::Command::Chat, {ServerName(), text, addressee}));
    ++counts_.relayed;
    console_->said(ServerName(), text, true);
}

}  // namespace server
