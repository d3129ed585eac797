// The "LST" message a newcomer receives, kept as wire bytes while the room
// changes, so that a join does not encode every name in the room again.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <vector>

namespace chat {

// "LST", STX, the server's name, then CR LF and a name for each listed record
// in index order, then EOT. A name goes in and out at its place: in a join
// storm joins come in any order, and building the list afresh after each one
// that came below the last listed index encoded every name in the room again
// (a seventh of the server's time in a storm of 20,000).
class UserListMessage {
public:
    explicit UserListMessage(QString serverName);

    // The record at `index` (from 1), not listed now, is listed under `name`.
    void add(int index, QStringView name);
    // The record at `index`, listed now, is listed no more.
    void Remove(int index);
    // Nobody is listed.
    void Clear();
    const QByteArray& bytes() const { return bytes_; }

private:
    // "LST", STX and the server's name.
    qsizetype headSize() const;
    // Where the entry of `index` (its CR LF and name) starts in the bytes;
    // the entry's place when it is not listed.
    qsizetype offsetOf(int index) const;
    // The bytes of the entry at `index`: 0 when it is not listed.
    qsizetype entrySize(int index) const;
    void addToSizes(int index, qsizetype delta);
    // Makes the bytes `size` long, copied first if an output queue still
    // holds them; the bytes from `at` on move by the change.
    void resizeAt(qsizetype at, qsizetype size);

    QString serverName_;
    QByteArray bytes_;
    // The entries' sizes by index, as a Fenwick tree (1-based; node i holds
    // the sizes of indexes i - lowbit(i) + 1 to i), so that an entry's place
    // is a sum of a few nodes. Its size is a power of two, doubled as the
    // indexes grow: the new top node then holds the total, every other new
    // node nothing.
    std::vector<qsizetype> sizes_;
};

}  // namespace chat
