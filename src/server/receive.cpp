// Receiving: cutting each connection's stream into messages and handing each
// to its handler exactly once, in order.
#include "platform/textcodec.h"
#include "server/chatserver.h"
#include "server/protocol.h"

namespace server {

ChatServer::Inbox& ChatServer::inbox(int index) {
    if (index >= int(inboxes_.size())) inboxes_.resize(std::size_t(index) + 1);
    return inboxes_[std::size_t(index)];
}

void ChatServer::DataArrival(int index, qint64 /*bytes*/) {
    ExtractMessages(index, platform::decodeAnsi(sck_->GetData(index)));
}

void ChatServer::ExtractMessages(int index, const QString& text) {
    if (!Clients.has(index)) return;  // not a connection we accepted
    QString& buffer = Clients[index].Buffer;
    buffer += text;
    const QStringList complete = TakeCompleteMessages(buffer);
    if (buffer.size() > kMaxIncomplete) {
        // Nobody sends a chat line this long; keeping it would let one peer
        // grow the server's memory without bound.
        buffer.clear();
        sck_->Drop(index);
        return;
    }
    Inbox& box = inbox(index);
    for (const QString& message : complete) {
        if (!CommandOf(message).isEmpty()) box.pending.push_back(message);
    }
    drain(index);
}

void ChatServer::drain(int index) {
    // The messages were taken out of the buffer before any is handled, and a
    // nested arrival only queues behind them, so none is handled twice, none is
    // lost and the order holds however the handlers interleave.
    if (inbox(index).draining) return;
    const quint32 serial = sck_->Serial(index);
    inbox(index).draining = true;
    while (sck_->Serial(index) == serial && !inbox(index).pending.empty()) {
        const QString message = std::move(inbox(index).pending.front());
        inbox(index).pending.pop_front();
        dispatch(index, message);
    }
    // A close emptied the inbox; a new connection on the index owns it now.
    if (sck_->Serial(index) == serial) inbox(index).draining = false;
}

void ChatServer::dispatch(int index, const QString& message) {
    const QString command = CommandOf(message);
    if (command == u"MSG") {
        HandleChatMessage(index, message);
    } else if (command == u"CON") {
        HandleJoin(index, message);
    }
}

}  // namespace server
