// Connection events: a client connects, joins, chats and leaves.
#include "server/chatserver.h"
#include "server/protocol.h"

namespace server {

void ChatServer::ConnectionRequest(int /*index*/, qintptr requestId) {
    const int index = AcceptClient(requestId);
    if (index == 0) return;  // pool full: refused without a trace
    console_->LogSystemLine(kNavy, "> " + sck_->RemoteHostIP(index) + " connected!");
}

void ChatServer::HandleJoin(int index, const QString& message) {
    const QStringList fields = SplitFields(message);
    if (fields.isEmpty()) return;
    const QString name = fields.value(1);
    const quint32 serial = sck_->Serial(index);
    Clients[index].Name = name;
    Broadcast(BuildMessage("ENT", {name}));
    console_->LogPresenceLine(name, true);
    // If the connection closed during the broadcast, its close has already
    // said goodbye and taken the name off the list: adding it now would leave
    // an entry that nobody removes.
    if (sck_->Serial(index) != serial) return;
    RemoveUserFromList(name);
    console_->AddItem(name, -1, 0);
    SendUserList(index);
}

void ChatServer::HandleChatMessage(int index, const QString& message) {
    const QStringList fields = SplitFields(message);
    // A message without a text field is malformed; it is dropped like the
    // other malformed messages rather than relayed half-empty.
    if (fields.size() < 3) return;
    const QString& sender = fields[1];
    const QString& name = Clients[index].Name;
    if (name.isEmpty() || sender != name) return;  // only a joined user speaks, as itself
    console_->LogChatLine(sender, fields[2]);
    Broadcast(message + MessageTerminator);
    if (console_->IsMinimized()) console_->FlashWindow();
}

void ChatServer::CloseEvent(int index) {
    sck_->Close(index);
    if (!Clients.has(index)) return;  // every socket was closed meanwhile
    // Empty the record before broadcasting: the broadcast lets events run, and
    // the index may be handed to a new connection whose record must survive.
    const QString name = Clients[index].Name;
    Clients[index].Buffer.clear();
    Clients[index].RemoteIP.clear();
    Clients[index].Name.clear();
    inbox(index) = Inbox{};
    Broadcast(BuildMessage("LEA", {name}));
    console_->LogPresenceLine(name, false);
    RemoveUserFromList(name);
}

}  // namespace server
