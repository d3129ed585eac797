// storm: every client connects, then all join at the same instant; the time until every
// client has its "LST". The workers' side is the join every scenario starts with.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "parent.h"

namespace loadgen {

int Parent::storm(int64_t go) {
    ServerCounters counters(o_.server_pid);
    auto done = gather(kDone, nowNs() + ns(o_.timeout + 5), "every client's LST");
    const ServerUsage usage = counters.Stop();
    int64_t first = INT64_MAX, last = 0;
    uint64_t ents = 0, bytes = 0;
    for (const Ctl& d : done) {
        first = std::min(first, d.t[0]);
        last = std::max(last, d.t[1]);
        ents += d.n[1];
        bytes += d.n[2];
    }
    const double join_s = sec(last - go);
    printf(
        "  join:    every client had its LST %.3f s after the joins were sent (%.0f joins/s); "
        "first LST after %.4f s\n",
        join_s, o_.clients / join_s, sec(first - go));
    printf("  read:    %.1f MiB, %llu ENT by then\n", double(bytes) / (1 << 20),
           static_cast<unsigned long long>(ents));
    const std::string spent = o_.server_pid > 0 ? reportUsage(counters, usage, 0) : "";
    // With --server-pid: the server's memory once the joins' traffic has died down and the
    // server has given back what it keeps only for a while (our server returns output memory
    // that has stayed unused for 3 s, from a timer), every client still connected and idle.
    double rss = 0;
    if (o_.server_pid > 0) {
        usleep(useconds_t(o_.settle * 1e6));
        rss = residentMiB(o_.server_pid).second;
        printf("  memory:  server resident %.1f MiB with every client joined and idle\n", rss);
    }
    printf(
        "result scenario=storm clients=%d connect_s=%.3f join_s=%.3f joins_per_s=%.0f "
        "server_rss_mib=%.1f%s\n",
        o_.clients, sec(accepted_ - started_), join_s, o_.clients / join_s, rss, spent.c_str());
    return 0;
}

}  // namespace loadgen
