// Receiving: cutting each connection's stream into messages and handling each
// exactly once, in order, a bounded number per pass.
#include "chat/protocol.h"
#include "platform/textcodec.h"
#include "server/chatserver.h"

namespace server {

using chatcore::CommandOf;
using chatcore::MessageTerminatorByte;
using chatcore::TakeCompleteMessages;

void ChatServer::DataArrival(int index, qint64 /*bytes*/) {
    ExtractMessages(index, sck_->GetData(index));
}

void ChatServer::ExtractMessages(int index, const QByteArray& arrival) {
    if (!Clients.has(index) || Clients[index].closing) return;
    ClientRecord& r = Clients[index];
    QByteArray& buffer = r.Buffer;
    buffer += arrival;
    // Only an arrival with a terminator can complete a message: looking for
    // one in the whole buffer every time would make a message that trickles
    // in byte by byte cost the square of its length.
    if (!arrival.contains(MessageTerminatorByte)) {
        if (buffer.size() > maxMessage_) overflow(index);
        return;
    }
    const QList<QByteArray> complete = TakeCompleteMessages(buffer);
    const bool waiting = r.hasPending();
    for (const QByteArray& message : complete) {
        // The cap is on a message's length, so a peer's fate does not depend on
        // how its bytes were cut into arrivals. What came before is handled.
        if (message.size() > maxMessage_) {
            overflow(index);
            break;
        }
        if (!CommandOf(message).isEmpty()) r.pending.push_back(message);
    }
    if (buffer.size() > maxMessage_) overflow(index);
    if (r.hasPending() && !waiting) {
        // Not read again until these are handled; see HoldReading.
        waiting_.push_back(index);
        sck_->HoldReading(index, true);
    }
}

void ChatServer::overflow(int index) {
    // Nobody sends a chat line this long; keeping it would let one peer grow
    // the server's memory without bound. The socket layer raises the close.
    Clients[index].Buffer.clear();
    if (sck_->State(index) == platform::SocketControl::Connected) ++counts_.droppedOversize;
    sck_->Drop(index, "it sent a message longer than the longest the server accepts");
}

bool ClientRecord::takeNext(QByteArray& message) {
    if (next == pending.size()) return false;
    message = std::move(pending[next++]);
    // The emptied queue gives its memory back: most connections sit idle.
    if (next == pending.size()) {
        std::vector<QByteArray>().swap(pending);
        next = 0;
    }
    return true;
}

bool ChatServer::HandleWaiting() {
    // Connections take turns: each handles a few of its messages and, if it
    // has more, goes to the back.
    const auto deadline = std::chrono::steady_clock::now() + passTime_;
    int left = passMessages_;
    while (!waiting_.empty() && left > 0) {
        const int index = waiting_.front();
        waiting_.pop_front();
        left -= handleTurn(index, std::min(left, kTurnMessages), deadline);
        if (Clients.has(index) && Clients[index].hasPending()) waiting_.push_back(index);
        if (passTime_.count() > 0 && std::chrono::steady_clock::now() >= deadline) break;
    }
    return !waiting_.empty();
}

int ChatServer::handleTurn(int index, int count, std::chrono::steady_clock::time_point deadline) {
    // The clock is read after every message: one broadcast to thousands of
    // clients can take a good part of a pass.
    int handled = 0;
    QByteArray message;
    // A handler may close everything (the table is emptied then).
    while (handled < count && Clients.has(index) && Clients[index].takeNext(message)) {
        dispatch(index, message);
        ++handled;
        if (passTime_.count() > 0 && std::chrono::steady_clock::now() >= deadline) break;
    }
    if (!Clients.has(index)) return handled;
    ClientRecord& r = Clients[index];
    if (r.hasPending()) return handled;
    sck_->HoldReading(index, false);
    // A close, the peer's or a drop, takes effect once what came before it is handled.
    if (r.closing) leave(index);
    return handled;
}

void ChatServer::dispatch(int index, const QByteArray& message) {
    if (observer_) observer_(index, message);
    const QByteArrayView command = CommandOf(message);
    if (command == "MSG") {
        HandleChatMessage(index, message);
    } else if (command == "CON") {
        HandleJoin(index, platform::decodeAnsi(message));
    }
}

}  // namespace server
