// Text formatting, sleeping on the monotonic clock, and what the kernel tells about the
// server: its pending connections and its memory.
#include "common.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

namespace loadgen {

[[gnu::format(printf, 1, 2)]] std::string format(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

void sleepUntil(int64_t when) {
    const timespec at{time_t(when / 1'000'000'000), long(when % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

// Connections on `port` that the kernel has established (or half-established) but the server has
// not accepted yet: the listener's accept queue plus its SYN_RECV entries, read through the
// socket-diagnostics netlink interface. -1 when the kernel will not say. Used to pace the
// connects, because a full accept queue makes Linux drop SYNs and a client then waits a whole
// second for its retransmission, which would measure the kernel's timer and not the server.
// backlog: when given, set to the listener's backlog (the most its accept queue holds).
long pendingAccepts(uint16_t port, long* backlog) {
    int fd = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0) return -1;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } query{};
    query.header.nlmsg_len = sizeof query;
    query.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    query.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    query.request.sdiag_family = AF_INET;
    query.request.sdiag_protocol = IPPROTO_TCP;
    query.request.idiag_states = (1u << 10) | (1u << 3);  // TCP_LISTEN, TCP_SYN_RECV
    long pending = 0;
    bool listener_seen = false;
    bool ok = send(fd, &query, sizeof query, 0) == ssize_t(sizeof query);
    alignas(nlmsghdr) static char buf[64 * 1024];
    for (bool done = !ok; !done;) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
            ok = false;
            break;
        }
        int len = int(n);
        for (auto* h = reinterpret_cast<nlmsghdr*>(buf); NLMSG_OK(h, len); h = NLMSG_NEXT(h, len)) {
            if (h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR) {
                ok = h->nlmsg_type == NLMSG_DONE;
                done = true;
                break;
            }
            auto* d = static_cast<inet_diag_msg*>(NLMSG_DATA(h));
            if (ntohs(d->id.idiag_sport) != port) continue;
            if (d->idiag_state == 10) {
                listener_seen = true;
                pending += long(d->idiag_rqueue);
                if (backlog) *backlog = long(d->idiag_wqueue);
            } else {
                ++pending;
            }
        }
    }
    close(fd);
    return ok && listener_seen ? pending : -1;
}

std::pair<double, double> residentMiB(int pid) {
    double peak = 0, now = 0;
    FILE* f = fopen(format("/proc/%d/status", pid).c_str(), "r");
    if (!f) return {0, 0};
    char line[256];
    while (fgets(line, sizeof line, f)) {
        long kb = 0;
        if (sscanf(line, "VmHWM: %ld kB", &kb) == 1) peak = kb / 1024.0;
        if (sscanf(line, "VmRSS: %ld kB", &kb) == 1) now = kb / 1024.0;
    }
    fclose(f);
    return {peak, now};
}

}  // namespace loadgen
