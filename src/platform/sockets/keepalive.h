// TCP keepalive with timings fit for a chat on a local network: a peer that
// vanished without a close (a laptop put to sleep, a cable pulled) is noticed
// within about two minutes instead of the system's two hours.
#pragma once

namespace platform::sockets {

// An idle connection is probed after kKeepAliveIdleSeconds, then every
// kKeepAliveIntervalSeconds; after kKeepAliveProbes unanswered probes the
// system closes it with an error: 60 + 6 x 10 = 120 s.
constexpr int kKeepAliveIdleSeconds = 60;
constexpr int kKeepAliveIntervalSeconds = 10;
constexpr int kKeepAliveProbes = 6;
// Keepalive probes only go out while nothing waits for an acknowledgement.
// A chat keeps sending to a peer that is gone (every message goes to everyone),
// and unacknowledged data is retransmitted for some fifteen minutes before the
// system gives up; this bounds that wait by the same two minutes.
constexpr int kUnacknowledgedLimitMs = 120 * 1000;

// Turns keepalive on for the TCP socket `fd` with the timings above: a
// connected socket, or a listener, whose accepted sockets inherit them.
// False when the system refused one of the options; the connection works
// all the same, it only takes longer to notice a vanished peer.
bool enableKeepAlive(int fd);

}  // namespace platform::sockets
