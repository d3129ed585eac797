// What a server process spent over a stretch of a benchmark: page faults and CPU time (from
// /proc/PID/stat, for all its threads), the time its threads were ready to run but waited for
// a core (from their schedstat: on a shared machine, the other work's share), and the system
// calls it made to write to its sockets
// (write, writev, sendto, sendmsg, sendmmsg), counted by the kernel's syscall tracepoints on
// every thread of the process. A figure from another machine can then be read: a rate that
// differs with faults that differ says why.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <vector>

struct ServerUsage {
    uint64_t page_faults = 0;   // minor and major
    double cpu_seconds = 0;     // user and system
    double waited_seconds = 0;  // runnable, waiting for a core
    int64_t writes = -1;        // -1: the tracepoints could not be opened (see WritesNote)
};

class ServerCounters {
public:
    // Starts counting for `pid`; pid <= 0 counts nothing and Stop() gives an empty usage.
    explicit ServerCounters(pid_t pid);
    ~ServerCounters();
    ServerCounters(const ServerCounters&) = delete;
    ServerCounters& operator=(const ServerCounters&) = delete;

    // What the process spent since the constructor ran. Closes the write counters.
    ServerUsage Stop();

    // Why writes are not counted, when they are not ("" when they are).
    const char* WritesNote() const { return note_; }

private:
    pid_t pid_;
    uint64_t faults_at_start_ = 0;
    double cpu_at_start_ = 0;
    double waited_at_start_ = 0;
    std::vector<int> counters_;  // one perf event per thread and write call
    const char* note_ = "";
};
