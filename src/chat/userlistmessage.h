// The "LST" message a newcomer receives, kept as wire bytes while the room
// changes, so that a join does not encode every name in the room again.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace chatcore {

// "LST", STX, the server's name, then CR LF and a name for each listed record
// in index order, then EOT. A record listed above every index the bytes hold
// (a newcomer's first join, the common case) is appended; any other change
// makes the bytes stale, and they are built afresh when next needed.
class UserListMessage {
public:
    explicit UserListMessage(QString serverName) : serverName_(std::move(serverName)) {}

    bool IsStale() const { return bytes_.isEmpty(); }
    // Someone left, was renamed, or joined below the last listed index.
    void Invalidate() {
        bytes_ = QByteArray();
        last_ = 0;
    }
    // Starts afresh with the server's name alone, with room for `more` bytes of
    // names and separators, so that a rebuild allocates once.
    void Restart(qsizetype more);
    // The record at `index` has joined the list under `name`.
    void Add(int index, QStringView name);
    // The whole message; not while stale.
    const QByteArray& Bytes() const {
        Q_ASSERT(!IsStale());
        return bytes_;
    }

private:
    void resizeOwned(qsizetype size);

    QString serverName_;
    QByteArray bytes_;  // the message, or empty while stale
    int last_ = 0;      // the highest index whose name the bytes hold; 0 for none
};

}  // namespace chatcore
