// This process's TCP sockets on loopback, found by port, and the keepalive
// timings the system holds for them: how long a peer that vanished without a
// close keeps its connection open.
#pragma once

#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <QtGlobal>
#include <cstdlib>
#include <vector>

namespace testsupport {

struct KeepAliveTimings {
    bool on = false;
    int idleSeconds = 0;
    int intervalSeconds = 0;
    int probes = 0;
    int unacknowledgedLimitMs = 0;  // TCP_USER_TIMEOUT; 0 means the system's own, minutes long

    // When an idle connection to a vanished peer is given up.
    int idleLossSeconds() const { return idleSeconds + intervalSeconds * probes; }
};

inline KeepAliveTimings keepAliveOf(int fd) {
    KeepAliveTimings t;
    auto get = [fd](int level, int name) {
        int value = 0;
        socklen_t len = sizeof value;
        getsockopt(fd, level, name, &value, &len);
        return value;
    };
    t.on = get(SOL_SOCKET, SO_KEEPALIVE) != 0;
    t.idleSeconds = get(IPPROTO_TCP, TCP_KEEPIDLE);
    t.intervalSeconds = get(IPPROTO_TCP, TCP_KEEPINTVL);
    t.probes = get(IPPROTO_TCP, TCP_KEEPCNT);
    t.unacknowledgedLimitMs = get(IPPROTO_TCP, TCP_USER_TIMEOUT);
    return t;
}

namespace detail {

inline quint16 portOf(const sockaddr_storage& addr) {
    if (addr.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(addr).sin_port);
    if (addr.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(addr).sin6_port);
    return 0;
}

// Connected TCP sockets of this process whose local (or peer) port is `port`.
inline std::vector<int> connectedSockets(quint16 port, bool local) {
    std::vector<int> found;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return found;
    const int own = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const int fd = std::atoi(entry->d_name);
        if (entry->d_name[0] == '.' || fd == own) continue;
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
        sockaddr_storage mine{}, peer{};
        socklen_t mineLen = sizeof mine, peerLen = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&mine), &mineLen) != 0) continue;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) continue;
        if (portOf(local ? mine : peer) == port) found.push_back(fd);
    }
    closedir(dir);
    return found;
}

}  // namespace detail

// The server's side of its connections: sockets accepted from a listener on `port`.
inline std::vector<int> acceptedSockets(quint16 port) {
    return detail::connectedSockets(port, true);
}
// The clients' side: sockets connected to `port`.
inline std::vector<int> socketsConnectedTo(quint16 port) {
    return detail::connectedSockets(port, false);
}

}  // namespace testsupport
