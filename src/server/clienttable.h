// The client table: one record per socket index, and the user-list message
// that follows who is listed.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "server/userlistmessage.h"

namespace server {

struct ClientRecord {
    QString Name;      // the chat name; empty until the connection has sent "CON"
    QString RemoteIP;  // the peer's address, set when the connection is accepted
    QString Buffer;    // received text that does not yet end in a MessageTerminator

    // On the user list: accepted and joined under a name that is not empty.
    bool Listed() const { return !RemoteIP.isEmpty() && !Name.isEmpty(); }
};

// Indexed by socket index from 0; element 0 (the listener) exists but is never
// used. It only grows, until it is emptied when every socket is closed.
//
// Name and RemoteIP decide who is listed, so they are written only through
// SetName and SetRemoteIP, which keep the user-list message up to date; the
// records are otherwise read-only, apart from their receive buffers.
class ClientTable {
public:
    // `serverName` heads every user list.
    explicit ClientTable(const QString& serverName) : list_(serverName) {}

    // The highest index, or 0 when the table has no elements.
    int UpperBound() const { return records_.empty() ? 0 : int(records_.size()) - 1; }
    bool empty() const { return records_.empty(); }
    // Grows the table so that its upper bound is at least `index`. New records
    // are empty, so nobody is listed or unlisted.
    void GrowTo(int index) {
        if (index > UpperBound() || records_.empty()) records_.resize(std::size_t(index) + 1);
    }
    void clear() {
        records_.clear();
        list_.Invalidate();
    }
    bool has(int index) const { return index >= 0 && index < int(records_.size()); }
    // The server indexes only what it has checked (has(), or a connection
    // serial that proves the table was not emptied meanwhile).
    const ClientRecord& operator[](int index) const { return records_[checked(index)]; }
    QString& BufferOf(int index) { return records_[checked(index)].Buffer; }
    void SetName(int index, const QString& name) { write(index, &ClientRecord::Name, name); }
    void SetRemoteIP(int index, const QString& ip) { write(index, &ClientRecord::RemoteIP, ip); }

    // Calls `visit(index, record)` for every listed record, in index order.
    template <class Visit>
    void ForEachListed(Visit visit) const {
        for (std::size_t i = 0; i < records_.size(); ++i) {
            if (records_[i].Listed()) visit(int(i), records_[i]);
        }
    }
    // "LST" with the server's name and every listed name, as wire bytes. The
    // bytes are kept between calls and shared with whoever holds a copy.
    const QByteArray& ListMessage();

private:
    std::size_t checked(int index) const {
        Q_ASSERT(has(index));
        return std::size_t(index);
    }
    void write(int index, QString ClientRecord::*field, const QString& value);

    std::vector<ClientRecord> records_;
    UserListMessage list_;
};

}  // namespace server
