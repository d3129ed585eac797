#include "platform/sockets/keepalive.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace platform::sockets {

namespace {

bool setOption(int fd, int level, int name, int value) {
    return setsockopt(fd, level, name, &value, sizeof value) == 0;
}

}  // namespace

bool enableKeepAlive(int fd) {
    // Each option is tried even when one before it failed: every one that
    // takes shortens the wait.
    bool ok = setOption(fd, SOL_SOCKET, SO_KEEPALIVE, 1);
    ok = setOption(fd, IPPROTO_TCP, TCP_KEEPIDLE, kKeepAliveIdleSeconds) && ok;
    ok = setOption(fd, IPPROTO_TCP, TCP_KEEPINTVL, kKeepAliveIntervalSeconds) && ok;
    ok = setOption(fd, IPPROTO_TCP, TCP_KEEPCNT, kKeepAliveProbes) && ok;
    ok = setOption(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, kUnacknowledgedLimitMs) && ok;
    return ok;
}

}  // namespace platform::sockets
