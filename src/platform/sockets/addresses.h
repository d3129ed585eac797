// Socket helpers for the socket array: the listener's socket, accepting, peers'
// and the machine's own addresses as text. Internal to platform/sockets/.
#pragma once

#include <QString>
#include <QtGlobal>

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
