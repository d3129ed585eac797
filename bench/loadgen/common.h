// The load generator's shared ground: its limits, the monotonic clock, and its errors.
#pragma once

#include <time.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace loadgen {

constexpr char kSep = '\x02';
constexpr char kEnd = '\x04';
constexpr int kMaxPerProcess = 18000;  // the open-file limit here is 20000 per process
constexpr int kMaxSenders = 64;
constexpr int kConnectWindow = 256;        // connections in progress at once, per worker
constexpr long kMaxPendingAccepts = 1024;  // stop connecting while the server is this far behind
// (both at most half the listener's backlog: some servers listen with a backlog of 10)
constexpr size_t kMaxIncomplete = 16u << 20;
constexpr int64_t kQuietNs = 150'000'000;  // no byte for this long: the joins' traffic is over
// The same for an IRC server: with thousands of clients they send the joins' traffic in bursts
// with pauses longer than kQuietNs between them.
constexpr int64_t kIrcQuietNs = 1'000'000'000;
constexpr int64_t kBucketNs = 100'000;  // chat latencies are counted in 0.1 ms steps
constexpr size_t kBuckets = 100'001;    // up to 10 s; slower ones land in the last bucket

inline int64_t nowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

inline double sec(int64_t ns) {
    return double(ns) * 1e-9;
}
inline int64_t ns(double seconds) {
    return int64_t(seconds * 1e9);
}

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct QuitRequested {};  // the parent ended the run while a worker waited for its next step

[[gnu::format(printf, 1, 2)]] std::string format(const char* fmt, ...);

void sleepUntil(int64_t when);

// Connections on `port` the kernel holds for the server but it has not accepted yet (-1 when
// the kernel will not say); backlog, when given, is set to the listener's backlog.
long pendingAccepts(uint16_t port, long* backlog = nullptr);

// Peak and current resident memory of a process in MiB, from /proc (0 when unknown).
std::pair<double, double> residentMiB(int pid);

}  // namespace loadgen
