// The client table: one record per socket index.
#pragma once

#include <QString>
#include <vector>

namespace server {

struct ClientRecord {
    QString Name;      // the chat name; empty until the connection has sent "CON"
    QString RemoteIP;  // the peer's address, set when the connection is accepted
    QString Buffer;    // received text that does not yet end in a MessageTerminator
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
    // The server indexes only what it has checked (has(), or a connection
    // serial that proves the table was not emptied meanwhile).
    ClientRecord& operator[](int index) {
        Q_ASSERT(has(index));
        return records_[std::size_t(index)];
    }
    const ClientRecord& operator[](int index) const {
        Q_ASSERT(has(index));
        return records_[std::size_t(index)];
    }

private:
    std::vector<ClientRecord> records_;
};

}  // namespace server
