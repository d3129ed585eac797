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

void killWorkers();

// Prints what the server spent while it was measured, and gives the same as result fields.
// deliveries: those in the same stretch, for the writes per delivery (0: not a relay).
std::string reportUsage(const ServerCounters& counters, const ServerUsage& u, uint64_t deliveries);

class Parent {
public:
    explicit Parent(const Options& o) : o_(o) {}
    int run();

private:
    void spawn(int procs);
    void toAll(Ctl c) {
        for (int fd : ctl_) sendCtl(fd, c);
    }
    // tick, when given, runs about every 100 ms while waiting.
    std::vector<Ctl> gather(Cmd cmd, int64_t deadline, const char* what,
                            const std::function<void()>& tick = {});
    void waitAccepted(int64_t deadline);
    void quit();
    int storm(int64_t go);
    Ctl startSending(int64_t go);
    int relay(int64_t go);
    int broadcast(int64_t go);
    int watchChatAndReport(int64_t go);

    const Options& o_;
    std::vector<int> ctl_;
    int64_t started_ = 0, accepted_ = 0;
};

}  // namespace loadgen
