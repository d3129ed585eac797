// The socket array's side of who may connect: the peer of a pending
// connection, looked at before the server accepts it, and the peers' ports.
#include "platform/sockets/addresses.h"
#include "platform/sockets/socketslot.h"

namespace platform {

bool SocketArray::Admits(qintptr requestId) const {
    // A connection the array did not take is nobody's to admit.
    if (requestId < 0 || requestId != pendingRequest_) return false;
    return allowed_.allowsEveryone() || allowed_.contains(sockets::peerAddress(int(requestId)));
}

QString SocketArray::RequestAddress(qintptr requestId) const {
    if (requestId < 0 || requestId != pendingRequest_) return {};
    return sockets::addressText(sockets::peerAddress(int(requestId)));
}

quint16 SocketArray::RemotePort(int index) const {
    const Slot* s = slot(index);
    return s ? s->remote.port : 0;
}

}  // namespace platform
