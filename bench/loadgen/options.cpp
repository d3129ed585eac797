// Parses and checks the command line.
#include "options.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common.h"

namespace loadgen {

// Turns the command line into an Options value whose combinations have been checked, or ends the
// process with a message on stderr. The scenario comes first, then pairs of key and value in any
// order, a later pair overriding an earlier one. The checks run after all pairs are read, since
// many of them compare options with each other. usage() does not return, so each check can rely on
// the ones above it having passed.
[[noreturn]] void usage(const char* problem) {
    fprintf(stderr,
            "loadgen: %s\n"
            "usage: loadgen storm|relay|slowest|broadcast|chat --clients N [--port P]\n"
            "       [--host 127.0.0.1]\n"
            "       [--senders K] [--seconds S] [--window W] [--warmup SEC]   (relay, slowest)\n"
            "       [--rounds R] [--join all|sender]                          (broadcast)\n"
            "       [--settle SEC]                                            (storm)\n"
            "       [--rate R] [--seconds S] [--warmup SEC] [--flood none|long|short]\n"
            "       [--flood-size N] [--server-pid PID] [--rss-limit MIB]     (chat)\n"
            "       [--procs P] [--per-source M] [--source-base B] [--timeout SEC]\n"
            "       [--protocol chat|irc]                 (irc: storm, slowest, broadcast)\n",
            problem);
    exit(1);
}

Options parseOptions(int argc, char** argv) {
    Options o;
    if (argc < 2) usage("no scenario given");
    o.scenario = argv[1];
    if (o.scenario != "storm" && o.scenario != "relay" && o.scenario != "slowest" &&
        o.scenario != "broadcast" && o.scenario != "chat")
        usage("unknown scenario");
    for (int i = 2; i < argc; ++i) {
        std::string key = argv[i];
        // Every option takes a value, so a key at the end of the line is refused here, before argv
        // is read past its last argument.
        if (i + 1 >= argc) usage(("missing value for " + key).c_str());
        const char* v = argv[++i];
        if (key == "--clients")
            o.clients = atoi(v);
        else if (key == "--port")
            o.port = atoi(v);
        else if (key == "--host")
            o.host = v;
        else if (key == "--senders")
            o.senders = atoi(v);
        else if (key == "--seconds")
            o.seconds = atof(v);
        else if (key == "--window")
            o.window = atoi(v);
        else if (key == "--warmup")
            o.warmup = atof(v);
        else if (key == "--rounds")
            o.rounds = atoi(v);
        else if (key == "--procs")
            o.procs = atoi(v);
        else if (key == "--per-source")
            o.per_source = atoi(v);
        else if (key == "--source-base")
            o.source_base = atoi(v);
        else if (key == "--timeout")
            o.timeout = atof(v);
        else if (key == "--rate")
            o.rate = atof(v);
        else if (key == "--flood") {
            // The digits 0 and 1 are accepted as other spellings of none and long.
            const std::string f = v;
            if (f == "0" || f == "none")
                o.flood = Flood::kNone;
            else if (f == "1" || f == "long")
                o.flood = Flood::kLong;
            else if (f == "short")
                o.flood = Flood::kShort;
            else
                usage("--flood must be none, long or short");
        } else if (key == "--rss-limit")
            o.rss_limit = atof(v);
        else if (key == "--flood-size")
            o.flood_size = atoi(v);
        else if (key == "--server-pid")
            o.server_pid = atoi(v);
        else if (key == "--join")
            o.join_all = std::string(v) != "sender";
        else if (key == "--settle")
            o.settle = atof(v);
        else if (key == "--protocol" && (std::string(v) == "chat" || std::string(v) == "irc"))
            o.irc = std::string(v) == "irc";
        else
            usage(("unknown option " + key).c_str());
    }
    in_addr a{};
    if (inet_pton(AF_INET, o.host.c_str(), &a) != 1 || (ntohl(a.s_addr) >> 24) != 127)
        usage("--host must be a 127.x.y.z address: this tool loads loopback only");
    if (o.clients < 1) usage("--clients must be at least 1");
    if (o.port < 1 || o.port > 65535) usage("bad --port");
    // per_source is tested first because the last term divides by it. With 12000 clients, 5000 per
    // source and base 2, the last address is 2 + 11999 / 5000 = 4, that is 127.0.0.4.
    if (o.per_source < 1 || o.source_base < 2 ||
        o.source_base + (o.clients - 1) / o.per_source > 254)
        usage("source addresses would pass 127.0.0.254: raise --per-source");
    // The warm-up must end before the sending does, or nothing would be left to measure. The
    // defaults count too: --seconds 0.5 alone is refused, because the warm-up is also 0.5.
    if (o.timeout <= 0 || o.seconds <= 0 || o.warmup < 0 || o.warmup >= o.seconds)
        usage("bad --timeout, --seconds or --warmup");
    // 0 stands for the scenario's default and is replaced before the range check, so an explicit
    // --window 0 means the default as well and only negative windows are refused.
    if (o.window == 0) o.window = o.scenario == "slowest" ? 16 : 32;
    // Ctl::per_sender and the shared progress table have kMaxSenders slots per worker, so a larger
    // sender number would index past them. Other scenarios skip this check, so a storm of 5
    // clients passes with the default of 10 senders.
    if ((o.scenario == "relay" || o.scenario == "slowest") &&
        (o.senders < 1 || o.senders > kMaxSenders || o.senders > o.clients || o.window < 1))
        usage("--senders must be 1 to 64 and at most --clients; --window at least 1");
    if (o.rounds < 1) usage("--rounds must be at least 1");
    if (o.settle < 0 || o.settle > 600) usage("--settle must be 0 to 600 seconds");
    if (o.irc && (o.scenario == "relay" || o.scenario == "chat" || !o.join_all))
        usage(
            "--protocol irc: storm, slowest or broadcast, every client joined (an IRC server "
            "sends a sender no echo of its own message)");
    const bool flood = o.flood != Flood::kNone;
    // The flooder is client 0 and does not chat, so a flood needs a second client to have any
    // latency to measure.
    if (o.scenario == "chat" && (o.rate <= 0 || o.clients < (flood ? 2 : 1) || o.flood_size < 1 ||
                                 o.flood_size > 1'000'000))
        usage("chat: --rate must be positive, --flood needs 2 clients, --flood-size 1 to 1000000");
    // The limit is compared with samples read through the server's pid, so without one it could
    // not take effect.
    if (o.rss_limit < 0 || (o.rss_limit > 0 && o.server_pid <= 0))
        usage("--rss-limit needs --server-pid and a positive number of MiB");
    return o;
}

}  // namespace loadgen
