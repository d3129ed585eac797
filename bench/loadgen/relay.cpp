// relay and slowest: the senders send for a while, each with a window of messages in
// flight; every client must read every message once, in order. relay opens a sender's window
// when it reads its own message back, slowest when the slowest client anywhere has read it.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "irc_wire.h"
#include "parent.h"
#include "worker.h"

namespace loadgen {

void Worker::relay() {
    const size_t senders = size_t(o_.senders);
    next_seq_.assign(clients_.size() * senders, 0);
    if (slowest_) {
        ring_ = size_t(2 * o_.window + 2);
        readers_.assign(senders * ring_, 0);
        all_read_.assign(senders, 0);
        for (Client& c : clients_)
            if (c.sender >= 0) local_senders_.push_back(&c);
    }
    Ctl start = expect(kStart);
    // Every delivery of a message sent in the measuring window is timed.
    latency_.assign(kBuckets, 0);
    samples_ = 0;
    measure_from_ = start.t[1];
    measure_to_ = start.t[2];
    waitUntil(start.t[0]);
    sending_ = true;
    for (Client& c : clients_)
        if (c.sender >= 0) topUp(c);
    waitUntil(start.t[1]);
    const int64_t window_from = nowNs();
    const uint64_t deliveries_from = deliveries_;
    waitUntil(start.t[2]);
    const int64_t window_to = nowNs();
    const uint64_t window_deliveries = deliveries_ - deliveries_from;
    sending_ = false;

    Ctl sent;
    sent.cmd = kSent;
    for (const Client& c : clients_)
        if (c.sender >= 0) sent.per_sender[c.sender] = uint32_t(c.sent);
    report(sent);

    Ctl expected = expect(kExpect);
    totals_.assign(expected.per_sender, expected.per_sender + senders);
    complete_pairs_ = 0;
    for (size_t i = 0; i < next_seq_.size(); ++i)
        if (next_seq_[i] == totals_[i % senders]) ++complete_pairs_;
    const uint64_t all_pairs = next_seq_.size();
    if (complete_pairs_ == all_pairs) complete_at_ = nowNs();
    const int64_t drain_deadline = nowNs() + ns(o_.timeout);
    while (complete_pairs_ < all_pairs && nowNs() < drain_deadline) pump(drain_deadline);

    uint64_t incomplete = 0;
    for (size_t i = 0; i < clients_.size(); ++i) {
        for (size_t s = 0; s < senders; ++s) {
            if (next_seq_[i * senders + s] != totals_[s]) {
                ++incomplete;
                break;
            }
        }
    }
    Ctl done;
    done.cmd = kDone;
    done.t[0] = window_from;
    done.t[1] = window_to;
    done.t[2] = complete_pairs_ == all_pairs ? complete_at_ : 0;
    done.n[0] = deliveries_;
    done.n[1] = window_deliveries;
    done.n[2] = incomplete;
    done.n[3] = order_errors_;
    done.n[4] = uint64_t(percentile(0.50));
    done.n[5] = uint64_t(percentile(0.99));
    report(done);
}

// text: "<sender>.<seq>.<sent>" after the 'R', <sent> the time it was sent (CLOCK_MONOTONIC ns,
// in hex). Each sender's messages must come in order, once each; each delivery of one sent in
// the measuring window is timed.
void Worker::onRelayed(Client& c, const char* text, const char* end) {
    uint32_t sender = 0, seq = 0;
    const char* p = text;
    while (p < end && *p >= '0' && *p <= '9') sender = sender * 10 + uint32_t(*p++ - '0');
    if (p >= end || *p++ != '.' || sender >= uint32_t(o_.senders)) return;
    while (p < end && *p >= '0' && *p <= '9') seq = seq * 10 + uint32_t(*p++ - '0');
    ++deliveries_;
    if (p < end && *p++ == '.' && !latency_.empty()) {
        int64_t sent = 0;
        for (; p < end && std::isxdigit(static_cast<unsigned char>(*p)); ++p)
            sent = sent * 16 + (*p <= '9' ? *p - '0' : (*p | 0x20) - 'a' + 10);
        if (sent >= measure_from_ && sent < measure_to_) {
            ++latency_[std::min(size_t((nowNs() - sent) / kBucketNs), kBuckets - 1)];
            ++samples_;
        }
    }
    count(c, sender, seq);
    if (c.sender == int(sender)) {
        c.acked = std::max<uint64_t>(c.acked, uint64_t(seq) + 1);
        topUp(c);
    }
}

// Client c has message seq of the sender: check the order, count it for the slowest reader and
// for completeness.
void Worker::count(Client& c, uint32_t sender, uint32_t seq) {
    const size_t senders = size_t(o_.senders);
    uint32_t& due = next_seq_[size_t(c.local) * senders + sender];
    if (seq != due) ++order_errors_;
    due = seq + 1;
    if (slowest_) countRead(sender, seq);
    if (!totals_.empty() && due == totals_[sender] && ++complete_pairs_ == next_seq_.size())
        complete_at_ = nowNs();
}

void Worker::countRead(uint32_t sender, uint32_t seq) {
    uint32_t& done = all_read_[sender];
    if (seq < done || seq >= done + ring_) return;  // out of order: counted as such already
    uint32_t* ring = &readers_[sender * ring_];
    if (++ring[seq % ring_] < uint32_t(count_)) return;
    while (ring[done % ring_] == uint32_t(count_)) {
        ring[done % ring_] = 0;
        ++done;
    }
    g_progress.at(number_, int(sender)).store(done, std::memory_order_relaxed);
}

void Worker::topUp(Client& c) {
    if (!sending_) return;
    char msg[96];
    size_t before = c.out.size();
    // relay: messages not yet read back by the sender; slowest: not yet read by every client
    const uint64_t read = slowest_ ? g_progress.slowest(c.sender) : c.acked;
    // The send time in 13 hex digits, where the message once had "relay-payload": the same
    // length until the machine has been up 52 days.
    const auto now = static_cast<unsigned long long>(nowNs());
    while (c.sent - read < uint64_t(o_.window)) {
        if (o_.irc) {
            int len = snprintf(msg, sizeof msg, "R%d.%llu.%013llx", c.sender,
                               static_cast<unsigned long long>(c.sent), now);
            irc::AppendPrivmsg(c.out, std::string_view(msg, size_t(len)));
            // No echo comes back: the sender has its own message as it sends it.
            count(c, uint32_t(c.sender), uint32_t(c.sent));
        } else {
            int len =
                snprintf(msg, sizeof msg, "MSG%cu%d%cR%d.%llu.%013llx%c&All%c", kSep, c.global,
                         kSep, c.sender, static_cast<unsigned long long>(c.sent), now, kSep, kEnd);
            c.out.append(msg, size_t(len));
        }
        ++c.sent;
    }
    if (c.out.size() != before) flush(c);
}

// Waits for every client to have joined, then tells the workers when to send: from t[0],
// measured from t[1] (after the warm-up), until t[2].
Ctl Parent::startSending(int64_t go) {
    auto joined = gather(kJoined, nowNs() + ns(o_.timeout + 5), "the joins");
    int64_t last_lst = 0;
    for (const Ctl& j : joined) last_lst = std::max(last_lst, j.t[0]);
    printf("  join:    every client had its LST %.3f s after the joins were sent\n",
           sec(last_lst - go));
    Ctl start;
    start.cmd = kStart;
    start.t[0] = nowNs() + 20'000'000;
    start.t[1] = start.t[0] + ns(o_.warmup);
    start.t[2] = start.t[0] + ns(o_.seconds);
    toAll(start);
    return start;
}

int Parent::relay(int64_t go) {
    const Ctl start = startSending(go);
    // The server's usage over the measuring window; the workers report when it is over.
    sleepUntil(start.t[1]);
    ServerCounters counters(o_.server_pid);
    sleepUntil(start.t[2]);
    const ServerUsage usage = counters.Stop();
    auto sent = gather(kSent, start.t[2] + ns(o_.timeout + 5), "the senders");
    Ctl expect;
    expect.cmd = kExpect;
    uint64_t messages = 0;
    for (const Ctl& s : sent) {
        for (int k = 0; k < o_.senders; ++k) expect.per_sender[k] += s.per_sender[k];
    }
    for (int k = 0; k < o_.senders; ++k) messages += expect.per_sender[k];
    toAll(expect);
    auto done = gather(kDone, nowNs() + ns(o_.timeout + 5), "the relayed messages");

    double window_rate = 0;
    uint64_t deliveries = 0, window_deliveries = 0, incomplete = 0, order_errors = 0;
    int64_t complete_at = 0, p50 = 0, p99 = 0;
    bool complete = true;
    for (const Ctl& d : done) {
        // Each worker gives its own percentiles; with several, the worst of them is reported.
        p50 = std::max(p50, int64_t(d.n[4]));
        p99 = std::max(p99, int64_t(d.n[5]));
        window_rate += double(d.n[1]) / sec(d.t[1] - d.t[0]);
        window_deliveries += d.n[1];
        deliveries += d.n[0];
        incomplete += d.n[2];
        order_errors += d.n[3];
        if (d.t[2] == 0) complete = false;
        complete_at = std::max(complete_at, d.t[2]);
    }
    // Over IRC a sender is sent none of its own messages.
    const uint64_t expected = messages * uint64_t(o_.clients - (o_.irc ? 1 : 0));
    const double until_complete = complete ? double(expected) / sec(complete_at - start.t[0]) : 0;
    printf("  relay:   %d senders, window %d, %.1f s: %llu messages sent, %llu deliveries\n",
           o_.senders, o_.window, o_.seconds, static_cast<unsigned long long>(messages),
           static_cast<unsigned long long>(deliveries));
    printf("  rate:    %.0f deliveries/s over the measuring window (%.1f s to %.1f s)\n",
           window_rate, o_.warmup, o_.seconds);
    if (complete)
        printf("           %.0f deliveries/s until every client had every message (%.3f s)\n",
               until_complete, sec(complete_at - start.t[0]));
    printf("  latency: deliveries of the window's messages after p50 %.1f ms, p99 %.1f ms\n",
           sec(p50) * 1e3, sec(p99) * 1e3);
    printf(
        "  check:   %s; %llu clients incomplete, %llu out of order or repeated\n",
        complete && order_errors == 0 ? "every client read every message once, in order" : "FAILED",
        static_cast<unsigned long long>(incomplete), static_cast<unsigned long long>(order_errors));
    const std::string spent =
        o_.server_pid > 0 ? reportUsage(counters, usage, window_deliveries) : "";
    printf(
        "result scenario=%s clients=%d senders=%d window=%d seconds=%.1f window_rate=%.0f "
        "complete_rate=%.0f p50_ms=%.1f p99_ms=%.1f messages=%llu complete=%d order_errors=%llu "
        "window_from_ns=%lld window_to_ns=%lld%s\n",
        o_.scenario.c_str(), o_.clients, o_.senders, o_.window, o_.seconds, window_rate,
        until_complete, sec(p50) * 1e3, sec(p99) * 1e3, static_cast<unsigned long long>(messages),
        complete ? 1 : 0, static_cast<unsigned long long>(order_errors),
        static_cast<long long>(start.t[1]), static_cast<long long>(start.t[2]), spent.c_str());
    return complete && order_errors == 0 ? 0 : 4;
}

}  // namespace loadgen
