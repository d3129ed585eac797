// The peers' ports, for telling two connections of one host apart in a log.
#include "platform/sockets/socketslot.h"

namespace platform {

quint16 SocketArray::remotePort(int index) const {
    const Slot* s = slot(index);
    return s ? s->remote.port : 0;
}

}  // namespace platform
