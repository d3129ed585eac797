// broadcast: one client sends one message; the time until every client has read it, over
// several rounds.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "irc_wire.h"
#include "parent.h"
#include "worker.h"

namespace loadgen {

// A worker's side of the rounds. Each pass takes one round order from the parent and answers it
// with one kRoundDone; the loop has no exit of its own.
void Worker::broadcasts() {
    for (;;) {
        Ctl round = expect(kRound);
        round_ = round.arg;
        // Cleared together with the new round_ before the wait, so onRound counts this round's
        // readers from zero.
        round_readers_ = 0;
        waitUntil(round.t[0]);
        int64_t sent_at = 0;
        if (first_ == 0) {
            // The whole message is 40 bytes on the wire: 14 of framing and names, 26 of text.
            std::string text = format("B%d.", round_);
            // Padding keeps the length equal whatever the round number: "B7." gets 23 x's, "B12."
            // gets 22.
            text.resize(26, 'x');
            sent_at = nowNs();
            if (o_.irc) {
                std::string line;
                irc::AppendPrivmsg(line, text);
                write(clients_[0], line);
                // Without this call the sender would be missing from round_readers_, which could
                // then never reach count_.
                onRound(clients_[0], text.c_str());  // an IRC server sends the sender no echo
            } else {
                write(clients_[0],
                      "MSG" + std::string(1, kSep) + "u0" + kSep + text + kSep + "&All" + kEnd);
            }
        }
        waitFor([&] { return round_readers_ == count_; }, nowNs() + ns(o_.timeout),
                [&] {
                    return format("round %d: %d of %d clients read the message", round_,
                                  round_readers_, count_);
                });
        Ctl done;
        done.cmd = kRoundDone;
        done.arg = round_;
        done.t[0] = round_last_;
        // Stays 0 in a worker that does not hold client 0; the parent's maximum relies on that.
        done.t[1] = sent_at;
        report(done);
    }
}

// text: "B<round>." and the rest of a broadcast's text.
void Worker::onRound(Client& c, const char* text) {
    // atoi skips the "B" and stops at the dot, so "B12.xxx" gives 12. Text of another round is
    // ignored, and round_seen keeps a repeated delivery from counting a client twice.
    if (round_ >= 0 && atoi(text + 1) == round_ && c.round_seen != round_) {
        c.round_seen = round_;
        ++round_readers_;
        round_last_ = nowNs();
    }
}

int Parent::broadcast(int64_t go) {
    auto joined = gather(kJoined, nowNs() + ns(o_.timeout + 5), "the joins");
    int64_t last_lst = 0;
    for (const Ctl& j : joined) last_lst = std::max(last_lst, j.t[0]);
    printf("  join:    %s had its LST %.3f s after the joins were sent\n",
           o_.join_all ? "every client" : "the sender", sec(last_lst - go));
    std::vector<double> times;
    int64_t first_sent = 0, last_read = 0;   // the rounds' window, for the server's timer gap
    ServerCounters counters(o_.server_pid);  // over all the rounds
    for (int r = 0; r < o_.rounds; ++r) {
        Ctl round;
        round.cmd = kRound;
        round.arg = r;
        // The start lies 5 ms ahead so that the order can reach the workers before the message
        // goes out.
        round.t[0] = nowNs() + 5'000'000;
        toAll(round);
        // Waits for the workers' answers before the next round starts, and allows 5 s more than
        // their own deadline for reading.
        auto done = gather(kRoundDone, nowNs() + ns(o_.timeout + 5), "a broadcast round");
        int64_t sent_at = 0, last = 0;
        for (const Ctl& d : done) {
            sent_at = std::max(sent_at, d.t[1]);
            last = std::max(last, d.t[0]);
        }
        // From the send to the latest read in any worker: 2,500,000 ns becomes 2.5 ms.
        times.push_back(sec(last - sent_at) * 1e3);
        if (r == 0) first_sent = sent_at;
        last_read = last;
    }
    const ServerUsage usage = counters.Stop();
    // Sorts a copy, because the times are printed below in round order.
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    // An even count takes the mean of the middle two: 1, 2, 4, 9 gives (2 + 4) / 2 = 3.
    const double median = sorted.size() % 2
                              ? sorted[sorted.size() / 2]
                              : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
    std::string all;
    for (double t : times) all += format(" %.2f", t);
    printf("  rounds:  ms until every client read the 40-byte message:%s\n", all.c_str());
    printf("  median:  %.2f ms (min %.2f, max %.2f)\n", median, sorted.front(), sorted.back());
    const std::string spent = o_.server_pid > 0 ? reportUsage(counters, usage, 0) : "";
    printf(
        "result scenario=broadcast clients=%d rounds=%d median_ms=%.2f min_ms=%.2f "
        "max_ms=%.2f window_from_ns=%lld window_to_ns=%lld%s\n",
        o_.clients, o_.rounds, median, sorted.front(), sorted.back(),
        static_cast<long long>(first_sent), static_cast<long long>(last_read), spent.c_str());
    return 0;
}

}  // namespace loadgen
