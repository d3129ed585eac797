/*
 * Keeps the cached list message in step with the records: a write adds to it or marks it stale,
 * and the next read rebuilds a stale one.
 */
#include "server/clienttable.h"

namespace server {

void ClientTable::write(int index, QString ClientRecord::*field, const QString& value) {
    ClientRecord& record = records_[checked(index)];
    if (record.*field == value) return;
    // Taken before the assignment, which may itself change whether the record is listed.
    const bool wasListed = record.Listed();
    record.*field = value;
    if (!wasListed && record.Listed()) {
        list_.Add(index, record.Name);
    } else if (wasListed) {
        list_.Invalidate();  // off the list, or listed under another name
    }
}

const QByteArray& ClientTable::ListMessage() {
    if (list_.IsStale()) {
        qsizetype length = 0;
        // Totals the length for Restart: a five-character name counts 7.
        ForEachListed([&](int, const ClientRecord& r) { length += 2 + r.Name.size(); });
        list_.Restart(length);
        ForEachListed([&](int index, const ClientRecord& r) { list_.Add(index, r.Name); });
    }
    return list_.Bytes();
}

}  // namespace server
