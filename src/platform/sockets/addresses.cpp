#include "platform/sockets/addresses.h"

#include <arpa/inet.h>
#include <errno.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "platform/sockets/keepalive.h"

namespace platform::sockets {

namespace {

QString failure(const char* what, int code) {
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(strerror(code)));
}

// Binds and listens on `address` (an in_addr or in6_addr of `family`), or on
// the family's wildcard address when it is null; -1 with `error` set.
int listenOn(int family, quint16 port, const void* address, QString* error) {
    const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error) *error = failure("socket", errno);
        return -1;
    }
    const int on = 1;
    const int off = 0;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // A client that vanished without a close must leave the room (and
    // everyone get its "LEA") rather than stay listed for hours. Linux gives
    // every accepted socket the listener's keepalive options and starts its
    // timer, so setting them here costs nothing per connection, where
    // setting them on each accepted socket would take five more system calls.
    enableKeepAlive(fd);
    // No Nagle: every write goes out at once. The server gathers each peer's
    // queue into one write already; Nagle would hold a small message back
    // until the peer acknowledged the last, and a peer may delay that by
    // some 40 ms, which throttled a room of slow readers to less than half
    // of what the loopback carries. Accepted sockets inherit it as well.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_storage addr{};
    socklen_t len = 0;
    if (family == AF_INET6) {
        // Some systems default to IPv6 only; this socket is to take IPv4 too
        // (when it listens on every address; one IPv6 address is just that).
        if (!address && setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off) != 0) {
            if (error) *error = failure("IPV6_V6ONLY", errno);
            ::close(fd);
            return -1;
        }
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&addr);
        v6->sin6_family = AF_INET6;
        v6->sin6_addr = address ? *static_cast<const in6_addr*>(address) : in6addr_any;
        v6->sin6_port = htons(port);
        len = sizeof *v6;
    } else {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&addr);
        v4->sin_family = AF_INET;
        v4->sin_addr = address ? *static_cast<const in_addr*>(address) : in_addr{htonl(INADDR_ANY)};
        v4->sin_port = htons(port);
        len = sizeof *v4;
    }
    const char* step = nullptr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
        step = "bind";
    } else if (::listen(fd, SOMAXCONN) != 0) {
        step = "listen";
    }
    if (step) {
        if (error) *error = failure(step, errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int openListener(quint16 port, const QString& address, QString* error) {
    if (address.isEmpty()) {
        // A machine without IPv6 (no kernel support, or it is switched off)
        // still serves IPv4: only its failure is reported.
        const int fd = listenOn(AF_INET6, port, nullptr, nullptr);
        return fd >= 0 ? fd : listenOn(AF_INET, port, nullptr, error);
    }
    const QByteArray text = address.toLatin1();
    in_addr v4{};
    in6_addr v6{};
    if (inet_pton(AF_INET, text.constData(), &v4) == 1) return listenOn(AF_INET, port, &v4, error);
    if (inet_pton(AF_INET6, text.constData(), &v6) == 1) return listenOn(AF_INET6, port, &v6, error);
    if (error) *error = '"' + address + "\" is not an IPv4 or IPv6 address";
    return -1;
}


int acceptConnection(int listener) {
    for (;;) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0 || (errno != EINTR && errno != ECONNABORTED)) return fd;
    }
}

quint16 boundPort(int fd) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
    if (addr.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
    if (addr.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
    return 0;
}

PeerAddress peerAddress(int fd) {
    PeerAddress address;
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return address;
    static_assert(sizeof address.bytes == sizeof(in6_addr));
    if (addr.ss_family == AF_INET) {
        // ::ffff:a.b.c.d
        address.bytes[10] = address.bytes[11] = 0xff;
        std::memcpy(&address.bytes[12], &reinterpret_cast<sockaddr_in*>(&addr)->sin_addr, 4);
        address.port = ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
    } else if (addr.ss_family == AF_INET6) {
        std::memcpy(address.bytes, &reinterpret_cast<sockaddr_in6*>(&addr)->sin6_addr, 16);
        address.port = ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
    }
    return address;
}

QString addressText(const PeerAddress& address) {
    in6_addr a;
    std::memcpy(&a, address.bytes, sizeof a);
    if (IN6_IS_ADDR_UNSPECIFIED(&a)) return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (IN6_IS_ADDR_V4MAPPED(&a)) {
        // The last four bytes are the IPv4 address.
        inet_ntop(AF_INET, &a.s6_addr[12], text, sizeof text);
    } else {
        inet_ntop(AF_INET6, &a, text, sizeof text);
    }
    return QString::fromLatin1(text);
}

QString localAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return localAddress(nullptr);
    const QString found = localAddress(list);
    freeifaddrs(list);
    return found;
}

QString localAddress(const ifaddrs* list) {
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        if (!(a->ifa_flags & IFF_UP)) continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        if ((ntohl(in->sin_addr.s_addr) >> 24) == 127) continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        return QString::fromLatin1(text);
    }
    return QStringLiteral("127.0.0.1");
}

}  // namespace platform::sockets
