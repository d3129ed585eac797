// Parent <-> worker control messages (one struct per SOCK_SEQPACKET datagram).
#pragma once

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>

#include "common.h"

namespace loadgen {

enum Cmd : int32_t {
    kReady = 1,  // worker: every client connected            t[0] = when
    kGo,         // parent: send the joins at t[0]
    kDone,       // worker: scenario results (see each scenario)
    kJoined,     // worker: every joiner has its LST and the line is quiet; t[0] = last LST
    kStart,      // parent: relay from t[0], measure from t[1] to t[2], stop sending at t[2]
    kSent,       // worker: how many messages each of its senders sent (per_sender)
    kExpect,     // parent: every client must read per_sender[s] messages of sender s
    kRound,      // parent: broadcast round arg, sent at t[0]
    kRoundDone,  // worker: round arg read by all; t[0] = last read, t[1] = when sent (sender)
    kQuit,       // parent: close everything and exit
    kError,      // worker: text says what went wrong
    kStop,       // parent: chat: stop sending now and report at once, without waiting
};

struct Ctl {
    int32_t cmd = 0;
    int32_t arg = 0;
    int64_t t[4] = {};
    uint64_t n[8] = {};
    uint32_t per_sender[kMaxSenders] = {};
    char text[240] = {};
};

// Shared by the workers of a slowest-reader relay (mapped before they are forked): for each
// worker and sender, how many of that sender's messages every client of the worker has read.
// A sender may run ahead of the least of these by its window.
struct Progress {
    int workers = 0;
    std::atomic<uint32_t>* read_by_all = nullptr;  // [worker * kMaxSenders + sender]

    std::atomic<uint32_t>& at(int worker, int sender) const {
        return read_by_all[size_t(worker) * kMaxSenders + size_t(sender)];
    }
    uint32_t slowest(int sender) const {
        uint32_t least = UINT32_MAX;
        for (int w = 0; w < workers; ++w)
            least = std::min(least, at(w, sender).load(std::memory_order_relaxed));
        return least;
    }
};

extern Progress g_progress;

inline void sendCtl(int fd, const Ctl& c) {
    while (send(fd, &c, sizeof c, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
}

}  // namespace loadgen
