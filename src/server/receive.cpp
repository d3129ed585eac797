// Receiving: cutting each connection's stream into messages and handling each
// exactly once, in order, a bounded number per pass and within each sender's
// allowance.
#include <algorithm>

#include "chat/protocol.h"
#include "platform/textcodec.h"
#include "server/chatserver.h"

namespace server {

using chat::Command;
using chat::commandOf;
using chat::kMessageTerminatorByte;
using platform::DropReason;
using Clock = std::chrono::steady_clock;

void ChatServer::DataArrival(int index, qint64 /*bytes*/) {
    ExtractMessages(index, sck_->GetData(index));
}

void ChatServer::ExtractMessages(int index, const QByteArray& arrival) {
    if (!Clients.has(index) || Clients[index].closing) return;
    ClientRecord& r = Clients[index];
    const bool waiting = r.hasPending();
    const qsizetype from = r.Buffer.size();
    r.Buffer += arrival;
    // Only the arrival can hold new terminators: looking for one in the whole
    // buffer every time would make a message that trickles in byte by byte
    // cost the square of its length. The cap is on a message's length, so a
    // peer's fate does not depend on how its bytes were cut into arrivals;
    // the messages before the long one are handled.
    qsizetype start = r.complete;
    qsizetype end;
    bool overflowed = false;
    while ((end = r.Buffer.indexOf(kMessageTerminatorByte, std::max(start, from))) >= 0) {
        if (end - start > maxMessage_) {
            overflowed = true;
            break;
        }
        start = end + 1;
    }
    r.complete = qint32(start);
    if (overflowed || r.Buffer.size() - r.complete > maxMessage_) overflow(index, r.complete);
    recount(r);
    if (r.hasPending() && !waiting) {
        // Not read again until these are handled; see holdReading.
        waiting_.push_back(index);
        updateHold(index);
    }
    checkInputBudget(index);
}

void ChatServer::overflow(int index, qsizetype from) {
    // Nobody sends a chat line this long; keeping it would let one peer grow
    // the server's memory without bound. The socket layer raises the close.
    ClientRecord& r = Clients[index];
    r.Buffer = from == 0 ? QByteArray() : r.Buffer.first(from);
    recount(r);
    sck_->drop(index, DropReason::LongMessage);
}

bool ClientRecord::takeNext(QByteArray& message) {
    while (next < complete) {
        const qsizetype end = Buffer.indexOf(kMessageTerminatorByte, next);
        const QByteArrayView piece = QByteArrayView(Buffer).sliced(next, end - next);
        next = qint32(end + 1);
        // Pieces of three bytes or fewer (the empty ones between two
        // terminators among them) and commands the server does not take are
        // dropped without a word.
        const Command command = commandOf(piece);
        if (piece.size() > 3 && (command == Command::Chat || command == Command::Join)) {
            message = piece.toByteArray();
            return true;
        }
    }
    return false;
}

void ChatServer::compact(ClientRecord& r) {
    // The handled messages give their memory back: most connections sit idle,
    // and one that sent a burst must not keep its size.
    if (r.next == 0) return;
    r.Buffer = r.complete == r.Buffer.size() ? QByteArray() : r.Buffer.sliced(r.complete);
    r.next = r.complete = 0;
    recount(r);
}

void ChatServer::recount(ClientRecord& r) {
    // What the allocator holds for the buffer, not only its bytes: that is
    // what the machine pays.
    const qint32 now = qint32(r.Buffer.capacity());
    if ((now > 0) != (r.counted > 0)) holders_ += now > 0 ? 1 : -1;
    inputHeld_ += now - r.counted;
    r.counted = now;
    const qint32 tail = qint32(r.Buffer.size()) - r.complete;
    unfinishedHeld_ += tail - r.countedTail;
    r.countedTail = tail;
    updateReadLimit();
}

bool ChatServer::handleWaiting() {
    const auto now = Clock::now();
    wakeRested(now);
    // Connections take turns: each handles a few of its messages and, if it
    // has more, goes to the back.
    const auto deadline = now + passTime_;
    int left = passMessages_;
    while (!waiting_.empty() && left > 0) {
        const int index = waiting_.front();
        waiting_.pop_front();
        left -= handleTurn(index, std::min(left, kTurnMessages), deadline);
        if (Clients.has(index) && Clients[index].hasPending() && !Clients[index].resting)
            waiting_.push_back(index);
        if (passTime_.count() > 0 && Clock::now() >= deadline) break;
    }
    // Holds for the budget end once it is no longer tight, or once nothing
    // that waits can bring it down (only unfinished messages are left, and
    // they finish only if their senders are read).
    if (!budgetHeld_.empty() &&
        (inputHeld_ < inputBudget_ / 2 || (waiting_.empty() && resting_.empty())))
        releaseBudgetHolds();
    return !waiting_.empty();
}

int ChatServer::handleTurn(int index, int count, Clock::time_point deadline) {
    // The clock is read after every message: one broadcast to thousands of
    // clients can take a good part of a pass.
    int handled = 0;
    QByteArray message;
    // A handler may close everything (the table is emptied then).
    while (handled < count && Clients.has(index) && Clients[index].hasPending()) {
        if (flood_.enabled() && !flood_.allows(Clients[index].credit, Clock::now())) {
            rest(index);
            return handled;
        }
        if (!Clients[index].takeNext(message)) break;
        dispatch(index, message);
        ++handled;
        if (Clients.has(index)) flood_.charge(Clients[index].credit, message.size() + 1);
        if (passTime_.count() > 0 && Clock::now() >= deadline) break;
    }
    if (!Clients.has(index)) return handled;
    ClientRecord& r = Clients[index];
    if (r.hasPending()) return handled;
    compact(r);
    updateHold(index);
    // A close, the peer's or a drop, takes effect once what came before it is handled.
    if (r.closing) leave(index);
    return handled;
}

void ChatServer::rest(int index) {
    ClientRecord& r = Clients[index];
    r.resting = true;
    const Clock::time_point due = flood_.due(r.credit);
    resting_.emplace(due, index);
    sck_->passAt(due);
}

void ChatServer::wakeRested(Clock::time_point now) {
    while (!resting_.empty() && resting_.top().first <= now) {
        const int index = resting_.top().second;
        resting_.pop();
        if (!Clients.has(index) || !Clients[index].resting) continue;
        Clients[index].resting = false;
        waiting_.push_back(index);
    }
    if (!resting_.empty()) sck_->passAt(resting_.top().first);
}

void ChatServer::dispatch(int index, const QByteArray& message) {
    if (observer_) observer_(index, message);
    switch (commandOf(message)) {
        case Command::Chat:
            HandleChatMessage(index, message);
            break;
        case Command::Join:
            HandleJoin(index, platform::decodeAnsi(message));
            break;
        default:  // what only the server sends, and no command at all: cut out before
            break;
    }
}

}  // namespace server
