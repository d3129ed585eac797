// The client table: one record per socket index, with what the server keeps
// of each connection's transport. Who is present, and under which name, is
// the room's (chat/room.h).
#pragma once

#include <QByteArray>
#include <vector>

namespace server {

// Every connection has one, idle ones included, so it holds no more than it
// must. The peer's address is not copied here: the socket keeps it, in binary,
// from the accepting of the connection until the server closes the socket
// (SocketControl::RemoteHostIP), and as text it would cost every connection an
// allocation of its own.
struct ClientRecord {
    QByteArray Buffer;  // received bytes that do not yet end in a MessageTerminator

    // Complete messages not yet handled: pending[next] onwards. A vector read
    // from an index rather than a deque, since an empty deque already
    // allocates a block. They are kept as they came on the wire, half the size
    // of their text, and decoded when handled.
    std::vector<QByteArray> pending;
    quint32 next = 0;
    bool closing = false;  // the peer closed; leave once its messages are handled

    // Moves the next pending message into `message`; false when none is left.
    bool takeNext(QByteArray& message);
    // Messages wait: the connection is in the server's turns, its reading held.
    bool hasPending() const { return next < pending.size(); }
};

// Indexed by socket index from 0; element 0 (the listener) exists but is never
// used. It only grows, until it is emptied when every socket is closed.
class ClientTable {
public:
    // The highest index, or 0 when the table has no elements.
    int UpperBound() const { return records_.empty() ? 0 : int(records_.size()) - 1; }
    bool empty() const { return records_.empty(); }
    // Grows the table so that its upper bound is at least `index`.
    void GrowTo(int index) {
        if (index > UpperBound() || records_.empty()) records_.resize(std::size_t(index) + 1);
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
