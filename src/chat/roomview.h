// What a list of who is present is told as the room changes: the operator's
// console implements it for its user list.
#pragma once

#include <QString>

namespace chat {

class RoomView {
public:
    virtual ~RoomView() = default;

    // The list starts with the server's own entry, which the view puts there
    // itself. A join adds an entry for `name`; a leave removes the first entry
    // whose name equals `name` without regard to case, which the room asks only
    // while such an entry is there.
    virtual void userJoined(const QString& name) = 0;
    virtual void userLeft(const QString& name) = 0;
};

}  // namespace chat
