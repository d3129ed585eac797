// Parent: starts the workers, runs the phases, prints the results.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "control.h"
#include "options.h"
#include "server_counters.h"

namespace loadgen {

void KillWorkers();

// Prints what the server spent while it was measured, and gives the same as result fields.
// deliveries: those in the same stretch, for the writes per delivery (0: not a relay).
std::string ReportUsage(const ServerCounters& counters, const ServerUsage& u, uint64_t deliveries);

class Parent {
public:
    explicit Parent(const Options& o) : o_(o) {}
    int Run();

private:
    void Spawn(int procs);
    void ToAll(Ctl c) {
        for (int fd : ctl_) SendCtl(fd, c);
    }
    // tick, when given, runs about every 100 ms while waiting.
    std::vector<Ctl> Gather(Cmd cmd, int64_t deadline, const char* what,
                            const std::function<void()>& tick = {});
    void WaitAccepted(int64_t deadline);
    void Quit();
    int Storm(int64_t go);
    Ctl StartSending(int64_t go);
    int Relay(int64_t go);
    int Broadcast(int64_t go);
    int watchChatAndReport(int64_t go);

    const Options& o_;
    std::vector<int> ctl_;
    int64_t started_ = 0, accepted_ = 0;
};

}  // namespace loadgen
