// Receiving: cutting each connection's stream into messages and handing each
// to its handler exactly once, in order.
#include "platform/textcodec.h"
#include "server/chatserver.h"
#include "server/protocol.h"

namespace server {

ChatServer::Session& ChatServer::session(int index) {
    if (index >= int(sessions_.size())) sessions_.resize(std::size_t(index) + 1);
    return sessions_[std::size_t(index)];
}

void ChatServer::DataArrival(int index, qint64 /*bytes*/) {
    ExtractMessages(index, platform::decodeAnsi(sck_->GetData(index)));
}

void ChatServer::ExtractMessages(int index, const QString& text) {
    if (!Clients.has(index) || session(index).closing) return;
    QString& buffer = Clients.BufferOf(index);
    buffer += text;
    // Only an arrival with a terminator can complete a message: looking for
    // one in the whole buffer every time would make a message that trickles
    // in byte by byte cost the square of its length.
    if (!text.contains(MessageTerminator)) {
        if (buffer.size() > maxMessage_) overflow(index);
        return;
    }
    const QStringList complete = TakeCompleteMessages(buffer);
    Session& s = session(index);
    for (const QString& message : complete) {
        // The cap is on a message's length, so a peer's fate does not depend on
        // how its bytes were cut into arrivals. What came before is handled.
        if (message.size() > maxMessage_) {
            overflow(index);
            break;
        }
        if (!CommandOf(message).isEmpty()) s.pending.push_back(message);
    }
    if (buffer.size() > maxMessage_) overflow(index);
    drain(index);
}

void ChatServer::overflow(int index) {
    // Nobody sends a chat line this long; keeping it would let one peer grow
    // the server's memory without bound. The socket layer raises the close.
    Clients.BufferOf(index).clear();
    sck_->Drop(index, "it sent a message longer than the longest the server accepts");
}

bool ChatServer::Session::takeNext(QString& message) {
    if (next == pending.size()) return false;
    message = std::move(pending[next++]);
    // The emptied queue gives its memory back: most connections sit idle.
    if (next == pending.size()) {
        std::vector<QString>().swap(pending);
        next = 0;
    }
    return true;
}

void ChatServer::drain(int index) {
    // The messages were taken out of the buffer before any is handled, and a
    // nested arrival only queues behind them, so none is handled twice, none is
    // lost and the order holds however the handlers interleave.
    if (session(index).draining) return;
    const quint32 serial = sck_->Serial(index);
    session(index).draining = true;
    // Nothing more is read from this connection until its messages are
    // handled: the broadcasts below let socket events run, and reading the
    // same peer there would queue its messages faster than they are handled.
    sck_->HoldReading(index, true);
    QString message;
    while (sck_->Serial(index) == serial && session(index).takeNext(message)) {
        dispatch(index, message);
    }
    // Every socket was closed meanwhile; a new connection may own the index now.
    if (sck_->Serial(index) != serial) return;
    sck_->HoldReading(index, false);
    session(index).draining = false;
    if (session(index).closing) leave(index);
}

void ChatServer::dispatch(int index, const QString& message) {
    if (observer_) observer_(index, message);
    const QString command = CommandOf(message);
    if (command == u"MSG") {
        HandleChatMessage(index, message);
    } else if (command == u"CON") {
        HandleJoin(index, message);
    }
}

}  // namespace server
