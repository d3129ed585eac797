// What the chat server counts since its start, for the status line of the
// service. Plain numbers: reading them costs nothing. Drops and refusals are
// the socket layer's to count (platform::SocketCounters).
#pragma once

#include <QtGlobal>

namespace server {

struct ServerCounts {
    quint64 relayed = 0;  // chat messages relayed to everyone, the operator's too
};

}  // namespace server
