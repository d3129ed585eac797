// Connection events: a client connects, joins, chats and leaves.
#include "chat/protocol.h"
#include "platform/textcodec.h"
#include "server/chatserver.h"

namespace server {

using chat::Command;
namespace field = chat::field;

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

void ChatServer::connectionRequest(int /*index*/, qintptr requestId) {
    // Refused, the peer sees its connection closed and the chat log shows
    // nothing; the socket layer raises the refusal (connectionRefused).
    const int index = AcceptClient(requestId);
    if (index != 0) console_->connected(peerOf(index));
}

void ChatServer::connectionRefused(const platform::Refusal& refusal) {
    // A pool with room refused nothing: the socket could not be watched,
    // which the socket layer has reported.
    if (refusal.reason == platform::RefusalReason::PoolFull &&
        sck_->upperBound() < platform::SocketControl::kMaxIndex)
        return;
    console_->refused(refusal);
}

void ChatServer::connectionDropped(int index, platform::DropReason reason) {
    console_->dropped(room_.nameOf(index), peerOf(index), reason);
}

Peer ChatServer::peerOf(int index) const {
    return {sck_->RemoteHostIP(index), sck_->remotePort(index)};
}

void ChatServer::HandleJoin(int index, const QString& message) {
    const chat::Message join = chat::parse(message);
    if (!join.hasFields()) return;
    const QString name = nameForRoom(join[field::Name]);
    // The console hears of the join first, then the list's steps; the "ENT"
    // only queues, so it may follow them.
    console_->joined(name, peerOf(index));
    room_.join(index, name);
    Broadcast(chat::buildMessage(Command::Entered, {name}));
    SendUserList(index);
    sendWelcome(index);
}

void ChatServer::HandleChatMessage(int index, const QByteArray& message) {
    chat::Message said = chat::parse(platform::decodeAnsi(message));
    // A message without a text field is malformed; it is dropped like the
    // other malformed messages rather than relayed half-empty.
    if (!said.has(field::Text)) return;
    // A client that joined with a line break in its name, or a name too long,
    // still sends that name; it speaks under the name the room knows.
    const QString sender = nameForRoom(said[field::Sender]);
    const QString& name = room_.nameOf(index);
    if (name.isEmpty() || sender != name) return;  // only a joined user speaks, as itself
    console_->said(sender, said[field::Text], false);
    ++counts_.relayed;
    if (sender == said[field::Sender]) {
        broadcastWire(message + chat::kMessageTerminatorByte);  // as it came, byte for byte
    } else {
        said.elements[field::Sender] = sender;
        Broadcast(said.elements.join(chat::FieldSeparator) + chat::MessageTerminator);
    }
}

void ChatServer::closeEvent(int index) {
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
    const Peer peer = peerOf(index);  // gone once it is closed
    sck_->Close(index);
    if (!Clients.has(index)) return;
    const QString name = room_.nameOf(index);
    // Out of the input total before the record is emptied.
    ClientRecord& r = Clients[index];
    r.Buffer = QByteArray();
    r.next = r.complete = 0;
    recount(r);
    r = ClientRecord{};
    Broadcast(chat::buildMessage(Command::Left, {name}));
    console_->left(name, peer);
    room_.leave(index);
}

}  // namespace server
