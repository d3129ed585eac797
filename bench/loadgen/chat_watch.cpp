// chat, the parent's side: watches the server's memory while the clients chat, then gathers
// and prints the latencies.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "parent.h"

namespace loadgen {

// Runs a started chat to its end in one loop: gather() waits for the workers' kDone messages and
// calls the tick lambda between polls, which samples the server's memory and closes the usage
// count. Both share counted and over, so the count is taken once and the stop is sent once. A
// breach of the limit makes tick send kStop, and the same gather() then collects the reports that
// follow. These are folded into totals, printed for people and for scripts, and turned into the
// exit status.
int Parent::watchChatAndReport(int64_t go) {
    const Ctl start = startSending(go);
    // While the clients chat: the server's resident memory every 100 ms (a line every 5 s), and
    // what it spends over the sending window. A sample past --rss-limit stops the run at once.
    sleepUntil(start.t[0]);
    ServerCounters counters(o_.server_pid);
    ServerUsage usage;
    bool counted = false;
    int64_t counted_until = start.t[2];
    double sampled_peak = 0, over_at = 0;  // over_at: seconds into the run, once stopped
    bool over = false;
    // Advanced by a fixed 5 s rather than from the current time, so late ticks do not make the
    // printed lines drift.
    int64_t next_line = start.t[0] + 5'000'000'000;
    auto tick = [&] {
        const int64_t now = nowNs();
        // Comes before the early return below, so the count also closes at the window's end when
        // no server pid was given.
        if (!counted && now >= start.t[2]) {
            usage = counters.Stop();
            counted = true;
        }
        // Once over is set nothing more is sampled, so sampled_peak keeps the sample that crossed
        // the limit and kStop is not sent again.
        if (o_.server_pid <= 0 || over) return;
        // second is the current resident size. It is 0 when /proc cannot be read, which neither
        // raises the peak nor trips the limit.
        const double rss = residentMiB(o_.server_pid).second;
        sampled_peak = std::max(sampled_peak, rss);
        // A line every 5 s for a flood or a capped run; a long steady chat needs none.
        if ((o_.flood != Flood::kNone || o_.rss_limit > 0) && now >= next_line &&
            now < start.t[2]) {
            printf("  memory:  %4.0f s: server resident %.1f MiB\n", sec(now - start.t[0]), rss);
            next_line += 5'000'000'000;
        }
        if (o_.rss_limit > 0 && rss > o_.rss_limit) {
            over = true;
            over_at = sec(now - start.t[0]);
            printf(
                "  memory:  %4.1f s: server resident %.1f MiB, past the limit of %.0f MiB: "
                "stopping\n",
                over_at, rss, o_.rss_limit);
            Ctl stop;
            stop.cmd = kStop;
            toAll(stop);
            // The limit can also be passed after t[2], while the last messages come back. The
            // usage is then already taken, and counted_until stays at the window's end.
            if (!counted) {
                usage = counters.Stop();
                counted = true;
                counted_until = now;
            }
        }
    };
    auto done =
        gather(kDone, start.t[2] + ns(o_.timeout + 5), "the chat's messages to come back", tick);
    // The last report can arrive before any tick has seen t[2], and the loop then ends with the
    // count still open.
    if (!counted) usage = counters.Stop();
    // Each worker gives its own percentiles; with several, the worst of them is reported.
    int64_t p50 = 0, p99 = 0, worst = 0;
    uint64_t deliveries = 0, samples = 0, lost = 0, floods = 0, sent = 0, dropped = 0,
             flood_sent = 0, flooder_dropped = 0;
    for (const Ctl& d : done) {
        // The percentile of all samples together cannot exceed the largest of the workers' own:
        // p99s of 3 ms and 9 ms are reported as 9 ms.
        p50 = std::max(p50, d.t[0]);
        p99 = std::max(p99, d.t[1]);
        worst = std::max(worst, d.t[2]);
        deliveries += d.n[0];
        samples += d.n[1];
        lost += d.n[2];
        floods += d.n[3];
        sent += d.n[4];
        dropped += d.n[5];
        flood_sent += d.n[6];
        flooder_dropped += d.n[7];
    }
    const auto [peak, rss] = o_.server_pid > 0 ? residentMiB(o_.server_pid) : std::pair{0.0, 0.0};
    const double sending_s = over ? over_at : o_.seconds;
    printf("  chat:    %llu messages at %.0f/s for %.1f s, %llu deliveries\n",
           static_cast<unsigned long long>(sent), o_.rate, sending_s,
           static_cast<unsigned long long>(deliveries));
    if (o_.flood == Flood::kShort)
        printf("  flood:   %llu short messages written (%.0f/s), %llu echoes read%s\n",
               static_cast<unsigned long long>(flood_sent), double(flood_sent) / sending_s,
               static_cast<unsigned long long>(floods),
               flooder_dropped ? "; the server dropped the flooder" : "");
    else if (o_.flood == Flood::kLong)
        printf("  flood:   %llu floods sent, %llu echoed%s\n",
               static_cast<unsigned long long>(flood_sent), static_cast<unsigned long long>(floods),
               flooder_dropped ? "; the server dropped the flooder" : "");
    printf("  latency: own message read back after p50 %.1f ms, p99 %.1f ms, max %.1f ms (%llu)\n",
           sec(p50) * 1e3, sec(p99) * 1e3, sec(worst) * 1e3,
           static_cast<unsigned long long>(samples));
    if (o_.server_pid > 0)
        printf(
            "  memory:  server resident at most %.1f MiB in the samples, peak (VmHWM) %.1f MiB, "
            "now %.1f MiB\n",
            sampled_peak, peak, rss);
    // Stays empty without a server pid, so the result line simply ends after stopped_after_s.
    std::string spent;
    if (o_.server_pid > 0) {
        printf("  usage:   over the %.1f s of sending:\n", sec(counted_until - start.t[0]));
        // Passing 0 deliveries leaves out the per-delivery figures; the result line then carries
        // -1 and 0 for them.
        spent = reportUsage(counters, usage, 0);
    }
    if (over)
        printf("  check:   STOPPED: the server passed %.0f MiB after %.1f s\n", o_.rss_limit,
               over_at);
    else if (lost == 0 && dropped == 0)
        printf("  check:   every message came back to its sender\n");
    else
        printf("  check:   FAILED: %llu messages never came back, %llu clients dropped\n",
               static_cast<unsigned long long>(lost), static_cast<unsigned long long>(dropped));
    // seconds is the length asked for; for a stopped run, stopped_after_s tells when the limit was
    // passed.
    printf(
        "result scenario=chat clients=%d rate=%.0f flood=%s seconds=%.1f p50_ms=%.1f p99_ms=%.1f "
        "max_ms=%.1f samples=%llu lost=%llu dropped=%llu flood_sent=%llu flood_echoes=%llu "
        "flooder_dropped=%llu server_peak_mib=%.1f server_sampled_peak_mib=%.1f "
        "server_rss_mib=%.1f rss_limit_mib=%.0f stopped=%d stopped_after_s=%.1f%s\n",
        o_.clients, o_.rate, floodName(o_.flood), o_.seconds, sec(p50) * 1e3, sec(p99) * 1e3,
        sec(worst) * 1e3, static_cast<unsigned long long>(samples),
        static_cast<unsigned long long>(lost), static_cast<unsigned long long>(dropped),
        static_cast<unsigned long long>(flood_sent), static_cast<unsigned long long>(floods),
        static_cast<unsigned long long>(flooder_dropped), peak, sampled_peak, rss, o_.rss_limit,
        over ? 1 : 0, over_at, spent.c_str());
    if (over) return 5;
    // A dropped flooder is only reported: it is counted in flooder_dropped, which does not affect
    // the status.
    return lost == 0 && dropped == 0 ? 0 : 4;
}

}  // namespace loadgen
