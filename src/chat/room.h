// Room: who is present in the chat. It is the one place that knows each
// connection's chat name, the entries of the operator's list, and the "LST"
// message a newcomer receives.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

#include "chat/roomview.h"
#include "chat/userlistmessage.h"

namespace chat {

// Connections are known by their socket index (from 1). Two views of the room
// are kept, and they differ on purpose:
//
// - The "LST" message names every connection that has joined under a name
//   that is not empty, in index order, duplicates included, after the
//   server's own name.
// - The view's list replays the joins and leaves as steps on entries, not a
//   mirror of the connections. Names that differ only in case share one
//   entry, and the leave of either removes it. A join under the server's own
//   name takes the server's entry. A join under the empty name gets an entry.
//   A connection has at most one entry: a second join replaces its own
//   earlier one. A leave removes an entry of the leaving connection's name,
//   whatever joined it; a connection that never joined leaves under the
//   empty name.
class Room {
public:
    // `serverName` heads every "LST" and holds the view's first entry.
    Room(QString serverName, RoomView* view);

    const QString& ServerName() const { return serverName_; }
    // The name connection `index` joined under; empty before it joins.
    const QString& nameOf(int index) const;

    // Connection `index` joins, or joins again, under `name`.
    void join(int index, const QString& name);
    // Connection `index` leaves; its index may then be used by a newcomer.
    void leave(int index);
    // Every connection is gone, without telling the view: only the server's
    // own entry is left.
    void Clear();

    // "LST" as wire bytes. A join storm sends one per join, as long as the
    // room, so the bytes are kept, changed in place by each join and leave,
    // and shared with whoever holds a copy (an output queue).
    const QByteArray& listMessage() const;

private:
    struct Member {
        QString name;
        bool joined = false;  // has an entry on the view's list
        bool listed() const { return joined && !name.isEmpty(); }
    };

    void addEntry(const QString& name);
    // Takes one entry of `name`, compared without regard to case, off the
    // view's list, if it has one.
    void removeEntry(const QString& name);

    QString serverName_;
    RoomView* view_;
    std::vector<Member> members_;  // by socket index; grows, emptied by Clear
    // How many entries of each name, lower-cased, the view's list holds, the
    // server's own included: a join asks whether its name is there, and that
    // must not cost a walk of the list.
    QHash<QString, int> entries_;
    UserListMessage list_;
};

}  // namespace chat
