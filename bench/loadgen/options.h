// The command line: every option of every scenario, checked once.
#pragma once

#include <string>

namespace loadgen {

enum class Flood { kNone, kLong, kShort };

inline const char* floodName(Flood f) {
    return f == Flood::kLong ? "long" : f == Flood::kShort ? "short" : "none";
}

struct Options {
    std::string scenario;
    std::string host = "127.0.0.1";
    int port = 6677;
    int clients = 0;
    int senders = 10;
    double seconds = 5;
    int window = 0;  // 0: the scenario's default (32 for relay, 16 for slowest)
    double warmup = 0.5;
    double rate = 2000;
    Flood flood = Flood::kNone;
    int flood_size = 60000;
    int server_pid = 0;
    double rss_limit = 0;  // MiB; 0: no limit
    int rounds = 5;
    int procs = 0;
    int per_source = 5000;
    int source_base = 2;
    double timeout = 60;
    bool join_all = true;
    bool irc = false;   // --protocol irc
    double settle = 6;  // storm: seconds from the last LST to the memory reading
};

// Prints problem and the usage, and exits with status 1.
[[noreturn]] void usage(const char* problem);

Options parseOptions(int argc, char** argv);

}  // namespace loadgen
