// How many are here: the connections open and the users among them, for the
// service's status line.
#include "server/chatserver.h"

namespace server {

int ChatServer::connectionCount() const {
    int count = 0;
    const int high = sck_->upperBound();
    for (int i = 1; i <= high; ++i) {
        if (sck_->State(i) == platform::SocketControl::Connected) ++count;
    }
    return count;
}

int ChatServer::userCount() const {
    // A user is a connection that has joined and is still connected; a join
    // with an empty name is not listed anywhere, so it is not counted either.
    int count = 0;
    const int high = sck_->upperBound();
    for (int i = 1; i <= high; ++i) {
        if (sck_->State(i) == platform::SocketControl::Connected && !room_.nameOf(i).isEmpty())
            ++count;
    }
    return count;
}

}  // namespace server
