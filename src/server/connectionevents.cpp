// Connection events: a client connects, joins, chats and leaves.
#include "chat/protocol.h"
#include "platform/logthrottle.h"
#include "platform/textcodec.h"
#include "server/chatserver.h"
#include "server/serverlog.h"

namespace server {

using chatcore::BuildMessage;
using chatcore::FieldSeparator;
using chatcore::MessageTerminator;
using chatcore::MessageTerminatorByte;
using chatcore::SplitFields;

namespace {

// A name as the room keeps, lists and logs it. The user list separates names
// by CR LF and the protocol has no escaping: a name holding either would show
// as several users, forged ones included, in every newcomer's list, so the
// room has spaces in their place. A name longer than kMaxName is cut.
QString nameForRoom(QString name) {
    name.truncate(ChatServer::kMaxName);
    return name.replace(QChar('\r'), QChar(' ')).replace(QChar('\n'), QChar(' '));
}

}  // namespace

void ChatServer::ConnectionRequest(int /*index*/, qintptr requestId) {
    const int index = AcceptClient(requestId);
    if (index == 0) {
        // Refused: the peer sees its connection closed, the chat log shows
        // nothing. When the pool has room, the socket layer refused it and
        // said why. A storm can meet a full pool thousands of times a second,
        // so the warning comes at most once a minute with a count of the rest.
        if (sck_->UBound() < platform::SocketControl::kMaxIndex) return;
        fullPoolReports_.warn(
            lcServer, QStringLiteral("all %1 client sockets are in use: a connection was refused")
                          .arg(platform::SocketControl::kMaxIndex));
        return;
    }
    console_->LogConnection(sck_->RemoteHostIP(index), sck_->RemotePort(index));
}

void ChatServer::HandleJoin(int index, const QString& message) {
    const QStringList fields = SplitFields(message);
    if (fields.isEmpty()) return;
    const QString name = nameForRoom(fields.value(1));
    // The log's line first, then the list's steps; the "ENT" only queues, so
    // it may follow them.
    console_->LogPresence(name, true, sck_->RemoteHostIP(index), sck_->RemotePort(index));
    room_.Join(index, name);
    Broadcast(BuildMessage("ENT", {name}));
    SendUserList(index);
    sendWelcome(index);
}

void ChatServer::HandleChatMessage(int index, const QByteArray& message) {
    QStringList fields = SplitFields(platform::decodeAnsi(message));
    // A message without a text field is malformed; it is dropped like the
    // other malformed messages rather than relayed half-empty.
    if (fields.size() < 3) return;
    // A client that joined with a line break in its name, or a name too long,
    // still sends that name; it speaks under the name the room knows.
    const QString sender = nameForRoom(fields[1]);
    const QString& name = room_.NameOf(index);
    if (name.isEmpty() || sender != name) return;  // only a joined user speaks, as itself
    console_->LogChatLine(sender, fields[2]);
    ++counts_.relayed;
    if (sender == fields[1]) {
        BroadcastWire(message + MessageTerminatorByte);  // as it came, byte for byte
    } else {
        fields[1] = sender;
        Broadcast(fields.join(FieldSeparator) + MessageTerminator);
    }
    if (console_->IsMinimized()) console_->FlashWindow();
}

void ChatServer::CloseEvent(int index) {
    // What the peer sent before it closed is handled before it leaves: with
    // messages still waiting, the turn that handles the last of them leaves.
    if (Clients.has(index)) {
        ClientRecord& r = Clients[index];
        if (r.closing) return;
        if (r.hasPending()) {
            r.closing = true;
            return;
        }
    }
    leave(index);
}

void ChatServer::leave(int index) {
    const QString address = sck_->RemoteHostIP(index);  // gone once it is closed
    const quint16 port = sck_->RemotePort(index);
    sck_->Close(index);
    if (!Clients.has(index)) return;
    const QString name = room_.NameOf(index);
    // Out of the input total before the record is emptied.
    ClientRecord& r = Clients[index];
    r.Buffer = QByteArray();
    r.next = r.complete = 0;
    recount(r);
    r = ClientRecord{};
    Broadcast(BuildMessage("LEA", {name}));
    console_->LogPresence(name, false, address, port);
    room_.Leave(index);
}

}  // namespace server
