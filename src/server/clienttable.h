// The client table: one record per socket index, with what the server keeps
// of each connection's transport. Who is present, and under which name, is
// the room's (chat/room.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace server {

struct ClientRecord {
    QString RemoteIP;  // the peer's address, set when the connection is accepted
    QByteArray Buffer; // received bytes that do not yet end in a MessageTerminator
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
    QByteArray& BufferOf(int index) { return records_[checked(index)].Buffer; }
    void SetRemoteIP(int index, const QString& ip) { records_[checked(index)].RemoteIP = ip; }

private:
    std::size_t checked(int index) const {
        Q_ASSERT(has(index));
        return std::size_t(index);
    }

    std::vector<ClientRecord> records_;
};

}  // namespace server
