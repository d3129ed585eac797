// Socket helpers for the socket array: the listener's socket, accepting, peers'
// and the machine's own addresses as text. Internal to platform/sockets/.
#pragma once

#include <QString>
#include <QtGlobal>
#include <cstring>
#include <functional>

struct ifaddrs;

namespace platform::sockets {

// A non-blocking socket listening on `port` on `address`, or, when that is
// empty, on every address of the machine: one IPv6 socket that takes IPv4 too
// (dual-stack) where the machine has IPv6, else an IPv4 one. The connections
// it accepts come with keepalive on (keepalive.h). -1 on failure, with the
// reason in `error`.
int openListener(quint16 port, const QString& address, QString* error);

// Takes the next pending connection of `listener` as a non-blocking socket,
// retrying when a signal or a peer's early reset interrupts. -1 with errno set
// when none can be taken (EAGAIN: none is pending; EMFILE, ENFILE: out of
// descriptors).
int acceptConnection(int listener);

// The port a socket is bound to, 0 when unknown.
quint16 boundPort(int fd);

// A peer's address in 16 bytes, IPv4 in its IPv6-mapped form: a socket holds
// it for as long as it is connected, and as text it would cost every
// connection an allocation of its own. All zeros when unknown.
struct PeerAddress {
    quint8 bytes[16] = {};
    quint16 port = 0;  // the peer's TCP port, for telling its connections apart
};

// Peers of one host: the address without the port, for the limit per address.
struct SameHost {
    bool operator()(const PeerAddress& a, const PeerAddress& b) const noexcept {
        return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
    }
};
struct HostHash {
    std::size_t operator()(const PeerAddress& a) const noexcept {
        quint64 half[2];
        std::memcpy(half, a.bytes, sizeof half);
        return std::hash<quint64>()(half[0] * 0x9E3779B97F4A7C15ull ^ half[1]);
    }
};

// The peer's address; all zeros when it cannot be read.
PeerAddress peerAddress(int fd);

// The address as text: an IPv4 address (mapped) as plain dotted IPv4, never
// in its IPv6-mapped form; "" when unknown.
QString addressText(const PeerAddress& address);

// The address other machines reach this one at: the first non-loopback IPv4
// address of an interface that is up, else the loopback address. The second
// form picks from a given interface list.
QString localAddress();
QString localAddress(const ifaddrs* list);

}  // namespace platform::sockets
