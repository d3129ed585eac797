// What the chat server counts since its start, for the status line of the
// service. Plain numbers: reading them costs nothing.
#pragma once

#include <QtGlobal>

namespace server {

struct ServerCounts {
    quint64 relayed = 0;          // chat messages relayed to everyone, the operator's too
    quint64 droppedOversize = 0;  // sent a message longer than the longest accepted
    quint64 refusedFull = 0;      // every client socket was in use
    quint64 refusedNotAllowed = 0;  // the peer's address is outside `allow`
};

}  // namespace server
