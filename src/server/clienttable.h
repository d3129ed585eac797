// The client table: one record per socket index, with what the server keeps
// of each connection's transport. Who is present, and under which name, is
// the room's (chat/room.h).
#pragma once

#include <QByteArray>
#include <vector>

#include "server/floodgate.h"

namespace server {

// Every connection has one, idle ones included, so it holds no more than it
// must. The peer's address is not copied here: the socket keeps it, in binary,
// from the accepting of the connection until the server closes the socket
// (SocketControl::RemoteHostIP), and as text it would cost every connection an
// allocation of its own.
struct ClientRecord {
    // Bytes received and not yet handled, as they came on the wire: complete
    // messages, each with its terminator, from `next` up to `complete`, then
    // the start of a message still arriving. One buffer for all of them, so
    // that a read of many short messages costs about its bytes, not a heap
    // object per message; messages are cut out as they are handled.
    QByteArray Buffer;
    qint32 next = 0;
    qint32 complete = 0;
    qint32 counted = 0;       // what the server's input total holds for this record
    qint32 countedTail = 0;   // and its total of unfinished messages
    bool closing = false;     // the peer closed; leave once its messages are handled
    bool budgetHeld = false;  // not read while the input budget is tight
    bool resting = false;     // past its allowance; handled again once it has some
    FloodCredit credit;

    // Moves the next message to handle into `message`; false when none is
    // left. Pieces that no handler takes (three bytes or fewer, or no command
    // the server knows) are passed over.
    bool takeNext(QByteArray& message);
    // Messages wait: the connection is in the server's turns, its reading held.
    bool hasPending() const { return next < complete; }
    // The start of a message still arriving.
    QByteArrayView tail() const { return QByteArrayView(Buffer).sliced(complete); }
};

// Indexed by socket index from 0; element 0 (the listener) exists but is never
// used. It only grows, until it is emptied when every socket is closed.
class ClientTable {
public:
    // The highest index, or 0 when the table has no elements.
    int upperBound() const { return records_.empty() ? 0 : int(records_.size()) - 1; }
    bool empty() const { return records_.empty(); }
    // Grows the table so that its upper bound is at least `index`.
    void growTo(int index) {
        if (index > upperBound() || records_.empty()) records_.resize(std::size_t(index) + 1);
    }
    void clear() { records_.clear(); }
    bool has(int index) const { return index >= 0 && index < int(records_.size()); }
    // The server indexes only what it has checked (has(), or a connection it
    // accepted and that has not left).
    const ClientRecord& operator[](int index) const { return records_[checked(index)]; }
    ClientRecord& operator[](int index) { return records_[checked(index)]; }

private:
    std::size_t checked(int index) const {
        Q_ASSERT(has(index));
        return std::size_t(index);
    }

    std::vector<ClientRecord> records_;
};

}  // namespace server
