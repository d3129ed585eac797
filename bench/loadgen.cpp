// loadgen: many chat clients on loopback, driven at once, to measure a chat server.
//
//   loadgen storm     --clients N [--settle 6]            [common options]
//   loadgen relay     --clients N --senders 10 --seconds S [--window W] [--warmup SEC]
//   loadgen broadcast --clients N [--rounds R] [--join all|sender]
//   loadgen slowest   --clients N --senders 10 --seconds S [--window 16] [--warmup SEC]
//   loadgen chat      --clients N --rate R --seconds S [--flood long|short] [--server-pid PID]
//                     [--rss-limit MIB]
//
// storm:     every client connects, then all join at the same instant; measures the time until
//            every client has its "LST".
// relay:     every client connects and joins; then the senders send chat messages for S seconds,
//            each keeping at most W of its own messages in flight (it sends the next one when it
//            reads one of its own back). Counts the "MSG" every client reads; reports deliveries
//            per second over the measuring window (after the warm-up) and until the last client
//            has read the last message, and checks that every client read every message once,
//            in order.
// broadcast: every client connects and joins (or only the sender, --join sender); one client
//            sends one 40-byte message; measures the time until every client has read it.
//            R rounds, median reported.
// slowest:   the relay, but a sender may have at most W messages that some client, anywhere, has
//            not read yet: the load is set by the slowest reader, not by the sender's own echo.
// chat:      every client chats at a steady pace, R messages per second in all, and measures
//            the time until it reads its own message back (p50, p99, max over the measuring
//            window), and counts those that never come back. Client 0 can flood instead, in a
//            worker process of its own so that its loop never delays the others':
//            --flood long (or 1): --flood-size characters of text per message (60000), the next
//            one as soon as it reads the last back;
//            --flood short: the shortest valid message, 14 bytes ("MSG" STX "u0" STX "F" STX
//            "&All" EOT), written back to back as fast as the server takes them, with up to
//            64 KiB of them ahead in its own buffer; it reads everything the server sends it, so
//            that the server's output cap never drops it, and waits for none of its echoes.
//            With --server-pid, the server's resident memory is sampled every 100 ms (its peak,
//            and VmHWM, are reported) with its page faults and CPU time over the sending window;
//            with --rss-limit, a sample above that many MiB stops the run at once (exit status
//            5), so that a server that grows without bound does not make the machine swap.
//            While chatting, a connection the server closes counts as dropped and its messages
//            still out as lost; it does not end the run.
//
// Common options: --port P (6677), --host 127.0.0.1, --procs P, --per-source M (clients per
// source address, 5000), --source-base B (first source address 127.0.0.B, 2), --timeout SEC
// (longest wait of any phase, 60), --protocol chat|irc (chat).
//
// --protocol irc speaks to a general-purpose IRC server instead, to compare with one: each client
// registers (NICK, USER) while connecting, the join is "JOIN #bench" and its end the server's
// end of the names list (366), a chat message is "PRIVMSG #bench :text". storm, slowest and
// broadcast only: an IRC server does not send a sender its own message, so a sender counts its
// own message as read when it sends it (and it is no delivery), and relay and chat, which wait
// for the sender's echo, cannot run.
//
// With --server-pid, every scenario reports what the server spent while it was measured (the
// storm's joins, the relay's measuring window, the broadcast's rounds): page faults, CPU seconds,
// seconds it was ready to run but waited for a core (other work on the machine), and write
// calls, and for the relays the writes per delivery.
//
// The clients bind to 127.0.0.B, 127.0.0.B+1, ... before connecting, M per address, so ephemeral
// ports never run out; they are spread over worker processes (fork) so that none holds more than
// kMaxPerProcess descriptors. The parent only orchestrates: it tells the workers when to start each
// phase (times on the shared monotonic clock) and gathers what they measured. The last line of
// output is "result key=value ..." for scripts. Exit status: 0 done, 1 error (nothing measured),
// 4 measured but a client missed or reordered messages (chat: lost messages or a client
// dropped), 5 chat stopped because the server's resident memory passed --rss-limit.
#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "irc_wire.h"
#include "server_counters.h"

#ifndef IP_BIND_ADDRESS_NO_PORT
#define IP_BIND_ADDRESS_NO_PORT 24
#endif

namespace {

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

// ---------------------------------------------------------------------------------------------
// Small helpers

int64_t NowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

double Sec(int64_t ns) {
    return double(ns) * 1e-9;
}
int64_t Ns(double seconds) {
    return int64_t(seconds * 1e9);
}

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct QuitRequested {};  // the parent ended the run while a worker waited for its next step

[[gnu::format(printf, 1, 2)]] std::string Format(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

// Connections on `port` that the kernel has established (or half-established) but the server has
// not accepted yet: the listener's accept queue plus its SYN_RECV entries, read through the
// socket-diagnostics netlink interface. -1 when the kernel will not say. Used to pace the
// connects, because a full accept queue makes Linux drop SYNs and a client then waits a whole
// second for its retransmission, which would measure the kernel's timer and not the server.
// backlog: when given, set to the listener's backlog (the most its accept queue holds).
long PendingAccepts(uint16_t port, long* backlog = nullptr) {
    int fd = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0) return -1;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } query{};
    query.header.nlmsg_len = sizeof query;
    query.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    query.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    query.request.sdiag_family = AF_INET;
    query.request.sdiag_protocol = IPPROTO_TCP;
    query.request.idiag_states = (1u << 10) | (1u << 3);  // TCP_LISTEN, TCP_SYN_RECV
    long pending = 0;
    bool listener_seen = false;
    bool ok = send(fd, &query, sizeof query, 0) == ssize_t(sizeof query);
    alignas(nlmsghdr) static char buf[64 * 1024];
    for (bool done = !ok; !done;) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
            ok = false;
            break;
        }
        int len = int(n);
        for (auto* h = reinterpret_cast<nlmsghdr*>(buf); NLMSG_OK(h, len); h = NLMSG_NEXT(h, len)) {
            if (h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR) {
                ok = h->nlmsg_type == NLMSG_DONE;
                done = true;
                break;
            }
            auto* d = static_cast<inet_diag_msg*>(NLMSG_DATA(h));
            if (ntohs(d->id.idiag_sport) != port) continue;
            if (d->idiag_state == 10) {
                listener_seen = true;
                pending += long(d->idiag_rqueue);
                if (backlog) *backlog = long(d->idiag_wqueue);
            } else {
                ++pending;
            }
        }
    }
    close(fd);
    return ok && listener_seen ? pending : -1;
}

// ---------------------------------------------------------------------------------------------
// Options

enum class Flood { kNone, kLong, kShort };

const char* FloodName(Flood f) {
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

[[noreturn]] void Usage(const char* problem) {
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

Options ParseOptions(int argc, char** argv) {
    Options o;
    if (argc < 2) Usage("no scenario given");
    o.scenario = argv[1];
    if (o.scenario != "storm" && o.scenario != "relay" && o.scenario != "slowest" &&
        o.scenario != "broadcast" && o.scenario != "chat")
        Usage("unknown scenario");
    for (int i = 2; i < argc; ++i) {
        std::string key = argv[i];
        if (i + 1 >= argc) Usage(("missing value for " + key).c_str());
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
            const std::string f = v;
            if (f == "0" || f == "none")
                o.flood = Flood::kNone;
            else if (f == "1" || f == "long")
                o.flood = Flood::kLong;
            else if (f == "short")
                o.flood = Flood::kShort;
            else
                Usage("--flood must be none, long or short");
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
            Usage(("unknown option " + key).c_str());
    }
    in_addr a{};
    if (inet_pton(AF_INET, o.host.c_str(), &a) != 1 || (ntohl(a.s_addr) >> 24) != 127)
        Usage("--host must be a 127.x.y.z address: this tool loads loopback only");
    if (o.clients < 1) Usage("--clients must be at least 1");
    if (o.port < 1 || o.port > 65535) Usage("bad --port");
    if (o.per_source < 1 || o.source_base < 2 ||
        o.source_base + (o.clients - 1) / o.per_source > 254)
        Usage("source addresses would pass 127.0.0.254: raise --per-source");
    if (o.timeout <= 0 || o.seconds <= 0 || o.warmup < 0 || o.warmup >= o.seconds)
        Usage("bad --timeout, --seconds or --warmup");
    if (o.window == 0) o.window = o.scenario == "slowest" ? 16 : 32;
    if ((o.scenario == "relay" || o.scenario == "slowest") &&
        (o.senders < 1 || o.senders > kMaxSenders || o.senders > o.clients || o.window < 1))
        Usage("--senders must be 1 to 64 and at most --clients; --window at least 1");
    if (o.rounds < 1) Usage("--rounds must be at least 1");
    if (o.settle < 0 || o.settle > 600) Usage("--settle must be 0 to 600 seconds");
    if (o.irc && (o.scenario == "relay" || o.scenario == "chat" || !o.join_all))
        Usage(
            "--protocol irc: storm, slowest or broadcast, every client joined (an IRC server "
            "sends a sender no echo of its own message)");
    const bool flood = o.flood != Flood::kNone;
    if (o.scenario == "chat" && (o.rate <= 0 || o.clients < (flood ? 2 : 1) || o.flood_size < 1 ||
                                 o.flood_size > 1'000'000))
        Usage("chat: --rate must be positive, --flood needs 2 clients, --flood-size 1 to 1000000");
    if (o.rss_limit < 0 || (o.rss_limit > 0 && o.server_pid <= 0))
        Usage("--rss-limit needs --server-pid and a positive number of MiB");
    return o;
}

// ---------------------------------------------------------------------------------------------
// Parent <-> worker control messages (one struct per SOCK_SEQPACKET datagram)

enum Cmd : int32_t {
    kReady = 1,  // worker: every client connected            t[0] = when
    kGo,         // parent: send the joins at t[0]
    kDone,       // worker: scenario results (see each scenario)
    kJoined,     // worker: every joiner has its LST and the line is quiet; t[0] = last LST
    kStart,      // parent: relay from t[0], measure from t[1] to t[2], stop sending at t[2]
    kSent,       // worker: how many messages each of its senders sent (per_sender)
    kExpect,     // parent: every client must read per_sender[s] messages of sender s
    kRound,      // parent: broadcast round arg, sent at t[0]
    kRoundDone,  // worker: round arg read by all; t[0] = last read, t[1] = when sent (sender)
    kQuit,       // parent: close everything and exit
    kError,      // worker: text says what went wrong
    kStop,       // parent: chat: stop sending now and report at once, without waiting
};

struct Ctl {
    int32_t cmd = 0;
    int32_t arg = 0;
    int64_t t[4] = {};
    uint64_t n[8] = {};
    uint32_t per_sender[kMaxSenders] = {};
    char text[240] = {};
};

// Shared by the workers of a slowest-reader relay (mapped before they are forked): for each
// worker and sender, how many of that sender's messages every client of the worker has read.
// A sender may run ahead of the least of these by its window.
struct Progress {
    int workers = 0;
    std::atomic<uint32_t>* read_by_all = nullptr;  // [worker * kMaxSenders + sender]

    std::atomic<uint32_t>& At(int worker, int sender) const {
        return read_by_all[size_t(worker) * kMaxSenders + size_t(sender)];
    }
    uint32_t Slowest(int sender) const {
        uint32_t least = UINT32_MAX;
        for (int w = 0; w < workers; ++w)
            least = std::min(least, At(w, sender).load(std::memory_order_relaxed));
        return least;
    }
};
Progress g_progress;

void SendCtl(int fd, const Ctl& c) {
    while (send(fd, &c, sizeof c, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
}

// ---------------------------------------------------------------------------------------------
// Worker: a slice of the clients, one epoll loop

struct Client {
    int fd = -1;
    int global = 0;  // client number across all workers; its name is "u<global>"
    int local = 0;   // index in this worker's table
    bool connecting = false;
    bool connected = false;
    bool joining = false;
    bool got_lst = false;
    bool registered = false;        // irc: the server's welcome (001) came
    int sender = -1;                // relay: this client's sender number, or -1
    uint64_t sent = 0;              // relay: messages this sender queued
    uint64_t acked = 0;             // relay: own messages read back
    int32_t round_seen = -1;        // broadcast: last round read
    int64_t next_send = 0;          // chat: when this client sends its next message
    uint64_t chat_seq = 0;          // chat: messages sent
    std::deque<int64_t> chat_sent;  // chat: when each message not yet read back was sent
    bool flood_waiting = false;     // chat: the flooder's message is not back yet
    bool dropped = false;           // chat: the server closed this connection
    std::string in, out;            // incomplete incoming message; bytes the kernel has not taken
};

class Worker {
public:
    Worker(const Options& o, int number, int first, int count, int ctl)
        : o_(o),
          number_(number),
          first_(first),
          count_(count),
          ctl_(ctl),
          slowest_(o.scenario == "slowest") {}

    int Run();

private:
    static constexpr uint64_t kCtlTag = ~uint64_t(0);

    void Connect();
    void Register();
    void StartConnect(Client& c);
    void FinishConnect(Client& c);
    void Join();
    void Relay();
    void Broadcasts();
    void Chat();

    void Pump(int64_t wake_at);
    void WaitUntil(int64_t when) {
        while (NowNs() < when) Pump(when);
    }
    // Pumps until done() or the phase deadline; on the deadline throws with what() in the text.
    void WaitFor(const std::function<bool()>& done, int64_t deadline,
                 const std::function<std::string()>& what);
    Ctl Expect(Cmd cmd);
    void Report(Ctl c) { SendCtl(ctl_, c); }

    void Read(Client& c, uint32_t events);
    void Parse(Client& c, const char* data, size_t n);
    void OnMessage(Client& c, const char* p, size_t n);
    void OnIrcLine(Client& c, std::string_view line);
    void OnLst(Client& c);
    void OnRound(Client& c, const char* text);
    void OnRelayed(Client& c, const char* text, const char* end);
    // The latency below which a share q of the timed deliveries came (their histogram's).
    int64_t Percentile(double q) const;
    void Count(Client& c, uint32_t sender, uint32_t seq);
    void Write(Client& c, std::string_view bytes);
    void Flush(Client& c);
    void TopUp(Client& c);
    void CountRead(uint32_t sender, uint32_t seq);
    void SendChat(Client& c, int64_t now);
    void SendFlood(Client& c);
    void TopUpFlood(Client& c);
    void OnChat(Client& c, const char* p, const char* text, const char* end);
    // The server closed c (how: why): ends the run, unless chatting, where it is counted.
    void Lose(Client& c, const std::string& why);
    bool StopRequested();

    const Options& o_;
    const int number_, first_, count_, ctl_;
    const bool slowest_;
    int epoll_ = -1;
    std::vector<Client> clients_;
    std::deque<Ctl> inbox_;

    int connected_ = 0, registered_ = 0;
    int joiners_ = 0, lsts_ = 0;
    std::string server_error_;  // irc: the text of the server's last ERROR
    int64_t first_lst_ = 0, last_lst_ = 0, last_byte_ = 0;
    uint64_t ents_ = 0, leas_ = 0, msgs_ = 0, other_ = 0, bytes_in_ = 0;

    // relay
    bool sending_ = false;
    std::vector<uint32_t> next_seq_;  // [client * senders + sender]: next sequence number due
    std::vector<uint32_t> totals_;    // known once sending has stopped
    uint64_t deliveries_ = 0, order_errors_ = 0, complete_pairs_ = 0;
    int64_t complete_at_ = 0;
    // slowest: per sender, a ring of how many local clients read each message in flight, and
    // how many messages all of them have read
    size_t ring_ = 0;
    std::vector<uint32_t> readers_, all_read_;
    std::vector<Client*> local_senders_;

    // chat
    int64_t measure_from_ = 0, measure_to_ = 0, next_due_ = 0;
    std::vector<uint32_t> latency_;  // histogram, kBucketNs wide
    uint64_t samples_ = 0, flood_echoes_ = 0, chat_sent_ = 0, flood_sent_ = 0;
    bool tolerate_drops_ = false;
    uint64_t lost_ = 0;     // messages skipped by the server or out when their client was dropped
    uint64_t dropped_ = 0;  // paced clients the server closed
    bool flooder_dropped_ = false;
    std::string flood_message_;  // --flood short: the one message, sent over and over

    // broadcast
    int32_t round_ = -1;
    int round_readers_ = 0;
    int64_t round_last_ = 0;
};

int Worker::Run() {
    try {
        epoll_ = epoll_create1(EPOLL_CLOEXEC);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = kCtlTag;
        epoll_ctl(epoll_, EPOLL_CTL_ADD, ctl_, &ev);
        clients_.resize(size_t(count_));
        for (int i = 0; i < count_; ++i) {
            clients_[size_t(i)].global = first_ + i;
            clients_[size_t(i)].local = i;
            if ((o_.scenario == "relay" || slowest_) && first_ + i < o_.senders)
                clients_[size_t(i)].sender = first_ + i;
        }
        Connect();
        Ctl ready;
        ready.cmd = kReady;
        ready.t[0] = NowNs();
        Report(ready);
        Join();
        if (o_.scenario == "relay" || slowest_) Relay();
        if (o_.scenario == "broadcast") Broadcasts();
        if (o_.scenario == "chat") Chat();
        Expect(kQuit);
    } catch (const Failure& e) {
        Ctl err;
        err.cmd = kError;
        snprintf(err.text, sizeof err.text, "%s", e.what());
        Report(err);
        return 1;
    } catch (const QuitRequested&) {
    }
    return 0;
}

void Worker::Connect() {
    const int64_t deadline = NowNs() + Ns(o_.timeout);
    // The workers together keep the accept queue under half full: then no SYN is dropped.
    long backlog = 2 * kMaxPendingAccepts;
    bool pace = PendingAccepts(uint16_t(o_.port), &backlog) >= 0;
    const long max_pending = std::clamp(backlog / 2, 1L, kMaxPendingAccepts);
    const int window =
        int(std::clamp(max_pending / std::max(g_progress.workers, 1), 1L, long(kConnectWindow)));
    int started = 0, in_progress_checked = -window;
    int64_t next_check = 0;
    while (connected_ < count_) {
        int in_progress = started - connected_;
        while (started < count_ && in_progress < window) {
            if (pace && started - in_progress_checked >= window) {
                if (NowNs() < next_check) break;
                long pending = PendingAccepts(uint16_t(o_.port));
                if (pending < 0) pace = false;  // not observable here: connect unpaced
                if (pending >= max_pending) {
                    next_check = NowNs() + 2'000'000;
                    break;
                }
                in_progress_checked = started;
            }
            StartConnect(clients_[size_t(started++)]);
            ++in_progress;
        }
        Pump(NowNs() + 2'000'000);
        if (NowNs() > deadline)
            throw Failure(
                Format("timed out after %.0f s connecting: %d of %d connections "
                       "established to %s:%d",
                       o_.timeout, connected_, count_, o_.host.c_str(), o_.port));
    }
    if (o_.irc) Register();
}

// IRC: a connection is of use once registered, so registering belongs to connecting, and the
// join storm that follows is the JOINs alone, as with the chat protocol's "CON".
void Worker::Register() {
    for (Client& c : clients_) Write(c, irc::Register(Format("u%d", c.global)));
    const int64_t deadline = NowNs() + Ns(o_.timeout);
    WaitFor([&] { return registered_ == count_; }, deadline,
            [&] { return Format("%d of %d clients registered", registered_, count_); });
    // The welcome goes on for a few lines after 001 (the server's settings, its MOTD).
    WaitFor([&] { return NowNs() - last_byte_ >= kQuietNs; }, deadline,
            [] { return std::string("the server kept sending after the registrations"); });
}

void Worker::StartConnect(Client& c) {
    c.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (c.fd < 0) throw Failure(Format("socket() for u%d: %s", c.global, strerror(errno)));
    int one = 1;
    setsockopt(c.fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
    setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const int source = o_.source_base + c.global / o_.per_source;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl((127u << 24) | unsigned(source));
    if (bind(c.fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
        throw Failure(Format("bind to 127.0.0.%d: %s", source, strerror(errno)));
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
    ev.data.u64 = uint64_t(c.local);
    epoll_ctl(epoll_, EPOLL_CTL_ADD, c.fd, &ev);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(uint16_t(o_.port));
    inet_pton(AF_INET, o_.host.c_str(), &server.sin_addr);
    c.connecting = true;
    if (connect(c.fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0 &&
        errno != EINPROGRESS)
        throw Failure(Format("cannot connect u%d from 127.0.0.%d to %s:%d: %s%s", c.global, source,
                             o_.host.c_str(), o_.port, strerror(errno),
                             errno == EADDRNOTAVAIL ? " (lower --per-source)" : ""));
}

void Worker::FinishConnect(Client& c) {
    int err = 0;
    socklen_t len = sizeof err;
    getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &err, &len);
    if (err != 0)
        throw Failure(Format("cannot connect to %s:%d: %s (is the server running?)",
                             o_.host.c_str(), o_.port, strerror(err)));
    c.connecting = false;
    c.connected = true;
    ++connected_;
}

void Worker::Join() {
    Ctl go = Expect(kGo);
    WaitUntil(go.t[0]);
    for (Client& c : clients_) {
        if (!o_.join_all && c.global != 0) continue;
        c.joining = true;
        ++joiners_;
        Write(c, o_.irc ? irc::Join()
                        : "CON" + std::string(1, kSep) + "u" + std::to_string(c.global) + kEnd);
    }
    WaitFor([&] { return lsts_ == joiners_; }, NowNs() + Ns(o_.timeout),
            [&] { return Format("%d of %d clients have their LST", lsts_, joiners_); });
    if (o_.scenario == "storm") {
        Ctl done;
        done.cmd = kDone;
        done.t[0] = first_lst_;
        done.t[1] = last_lst_;
        done.n[0] = uint64_t(lsts_);
        done.n[1] = ents_;
        done.n[2] = bytes_in_;
        Report(done);
        return;
    }
    // Let the joins' "ENT" traffic die down so that it does not blur what comes next.
    const int64_t quiet = o_.irc ? kIrcQuietNs : kQuietNs;
    WaitFor([&] { return NowNs() - last_byte_ >= quiet; }, NowNs() + Ns(o_.timeout),
            [] { return std::string("the server kept sending after the joins"); });
    Ctl joined;
    joined.cmd = kJoined;
    joined.t[0] = last_lst_;
    Report(joined);
}

void Worker::Relay() {
    const size_t senders = size_t(o_.senders);
    next_seq_.assign(clients_.size() * senders, 0);
    if (slowest_) {
        ring_ = size_t(2 * o_.window + 2);
        readers_.assign(senders * ring_, 0);
        all_read_.assign(senders, 0);
        for (Client& c : clients_)
            if (c.sender >= 0) local_senders_.push_back(&c);
    }
    Ctl start = Expect(kStart);
    // Every delivery of a message sent in the measuring window is timed.
    latency_.assign(kBuckets, 0);
    samples_ = 0;
    measure_from_ = start.t[1];
    measure_to_ = start.t[2];
    WaitUntil(start.t[0]);
    sending_ = true;
    for (Client& c : clients_)
        if (c.sender >= 0) TopUp(c);
    WaitUntil(start.t[1]);
    const int64_t window_from = NowNs();
    const uint64_t deliveries_from = deliveries_;
    WaitUntil(start.t[2]);
    const int64_t window_to = NowNs();
    const uint64_t window_deliveries = deliveries_ - deliveries_from;
    sending_ = false;

    Ctl sent;
    sent.cmd = kSent;
    for (const Client& c : clients_)
        if (c.sender >= 0) sent.per_sender[c.sender] = uint32_t(c.sent);
    Report(sent);

    Ctl expect = Expect(kExpect);
    totals_.assign(expect.per_sender, expect.per_sender + senders);
    complete_pairs_ = 0;
    for (size_t i = 0; i < next_seq_.size(); ++i)
        if (next_seq_[i] == totals_[i % senders]) ++complete_pairs_;
    const uint64_t all_pairs = next_seq_.size();
    if (complete_pairs_ == all_pairs) complete_at_ = NowNs();
    const int64_t drain_deadline = NowNs() + Ns(o_.timeout);
    while (complete_pairs_ < all_pairs && NowNs() < drain_deadline) Pump(drain_deadline);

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
    done.n[4] = uint64_t(Percentile(0.50));
    done.n[5] = uint64_t(Percentile(0.99));
    Report(done);
}

void Worker::Broadcasts() {
    for (;;) {
        Ctl round = Expect(kRound);
        round_ = round.arg;
        round_readers_ = 0;
        WaitUntil(round.t[0]);
        int64_t sent_at = 0;
        if (first_ == 0) {
            // The whole message is 40 bytes on the wire: 14 of framing and names, 26 of text.
            std::string text = Format("B%d.", round_);
            text.resize(26, 'x');
            sent_at = NowNs();
            if (o_.irc) {
                std::string line;
                irc::AppendPrivmsg(line, text);
                Write(clients_[0], line);
                OnRound(clients_[0], text.c_str());  // an IRC server sends the sender no echo
            } else {
                Write(clients_[0],
                      "MSG" + std::string(1, kSep) + "u0" + kSep + text + kSep + "&All" + kEnd);
            }
        }
        WaitFor([&] { return round_readers_ == count_; }, NowNs() + Ns(o_.timeout),
                [&] {
                    return Format("round %d: %d of %d clients read the message", round_,
                                  round_readers_, count_);
                });
        Ctl done;
        done.cmd = kRoundDone;
        done.arg = round_;
        done.t[0] = round_last_;
        done.t[1] = sent_at;
        Report(done);
    }
}

void Worker::Pump(int64_t wake_at) {
    static epoll_event events[1024];
    // A slowest-reader sender also waits for readers in other workers: look at them often.
    const int64_t longest = sending_ && !local_senders_.empty() ? 1'000'000 : 100'000'000;
    int64_t wait_ns = std::clamp<int64_t>(wake_at - NowNs(), 0, longest);
    int timeout_ms = int((wait_ns + 999'999) / 1'000'000);
    int n = epoll_wait(epoll_, events, 1024, timeout_ms);
    for (int i = 0; i < n; ++i) {
        if (events[i].data.u64 == kCtlTag) {
            Ctl c;
            ssize_t got = recv(ctl_, &c, sizeof c, 0);
            if (got == 0) throw Failure("the parent process is gone");
            if (got == ssize_t(sizeof c)) inbox_.push_back(c);
            continue;
        }
        Client& c = clients_[events[i].data.u64];
        if (c.dropped) continue;  // closed by an earlier event of the same batch
        if (c.connecting) {
            if (!(events[i].events & (EPOLLOUT | EPOLLERR | EPOLLHUP))) continue;
            FinishConnect(c);
        }
        if (events[i].events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR))
            Read(c, events[i].events);
        if ((events[i].events & EPOLLOUT) && !c.dropped && !c.out.empty()) Flush(c);
    }
    for (Client* c : local_senders_) TopUp(*c);
}

void Worker::WaitFor(const std::function<bool()>& done, int64_t deadline,
                     const std::function<std::string()>& what) {
    while (!done()) {
        if (NowNs() >= deadline)
            throw Failure(Format("timed out after %.0f s: ", o_.timeout) + what());
        Pump(deadline);
    }
}

Ctl Worker::Expect(Cmd cmd) {
    // The parent bounds every phase itself; this deadline only catches a parent that hangs.
    const int64_t deadline = NowNs() + Ns(4 * o_.timeout + o_.seconds + 10);
    while (inbox_.empty()) {
        if (NowNs() >= deadline) throw Failure("no word from the parent process");
        Pump(deadline);
    }
    Ctl c = inbox_.front();
    inbox_.pop_front();
    // A stop that crossed this worker's report on the way is of no more use.
    if (c.cmd == kStop && cmd != kStop) return Expect(cmd);
    if (c.cmd == kQuit && cmd != kQuit) throw QuitRequested{};
    if (c.cmd != cmd) throw Failure(Format("unexpected control message %d", c.cmd));
    return c;
}

void Worker::Read(Client& c, uint32_t events) {
    static char buf[256 * 1024];
    for (;;) {
        ssize_t n = recv(c.fd, buf, sizeof buf, 0);
        if (n > 0) {
            bytes_in_ += uint64_t(n);
            last_byte_ = NowNs();
            Parse(c, buf, size_t(n));
            // A short read drained the socket (edge-triggered), unless the peer also hung up.
            if (size_t(n) < sizeof buf && !(events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR))) return;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;
        Lose(c, Format("%s%s%s", n == 0 ? "end of stream" : strerror(errno),
                       server_error_.empty() ? "" : ": ", server_error_.c_str()));
        return;
    }
}

void Worker::Lose(Client& c, const std::string& why) {
    if (!tolerate_drops_)
        throw Failure(
            Format("the server closed the connection of u%d (%s)", c.global, why.c_str()));
    fprintf(stderr, "loadgen: the server dropped u%d (%s)\n", c.global, why.c_str());
    close(c.fd);  // also takes it out of the epoll set
    c.fd = -1;
    c.dropped = true;
    c.in.clear();
    c.out.clear();
    if (o_.flood != Flood::kNone && c.global == 0) {
        flooder_dropped_ = true;
        c.flood_waiting = false;
        return;
    }
    ++dropped_;
    lost_ += c.chat_sent.size();
    c.chat_sent.clear();
}

void Worker::Parse(Client& c, const char* data, size_t n) {
    const char* p = data;
    const char* end = data + n;
    const char terminator = o_.irc ? '\n' : kEnd;
    if (!c.in.empty()) {
        auto* e = static_cast<const char*>(memchr(p, terminator, size_t(end - p)));
        if (!e) {
            c.in.append(p, end);
            if (c.in.size() > kMaxIncomplete)
                throw Failure(
                    Format("u%d: over 16 MiB from the server without a terminator", c.global));
            return;
        }
        c.in.append(p, e);
        OnMessage(c, c.in.data(), c.in.size());
        c.in.clear();
        p = e + 1;
    }
    while (p < end) {
        auto* e = static_cast<const char*>(memchr(p, terminator, size_t(end - p)));
        if (!e) {
            c.in.assign(p, end);
            return;
        }
        OnMessage(c, p, size_t(e - p));
        p = e + 1;
    }
}

void Worker::OnMessage(Client& c, const char* p, size_t n) {
    if (o_.irc) {
        OnIrcLine(c, std::string_view(p, n));
        return;
    }
    if (n < 3) {
        ++other_;
        return;
    }
    std::string_view cmd(p, 3);
    if (cmd == "MSG") {
        ++msgs_;
        // "MSG" STX sender STX text STX addressee: find the text. The fields are a few bytes
        // long, and a plain loop beats calling memchr here, millions of times a second.
        const char* end = p + n;
        const char* text = p + 3;
        for (int seps = 0; seps < 2 && text < end; ++text) seps += *text == kSep;
        if (text >= end) return;
        if (*text == 'R' && !next_seq_.empty()) {
            OnRelayed(c, text + 1, end);
        } else if ((*text == 'P' || *text == 'F') && !latency_.empty()) {
            OnChat(c, p, text, end);
        } else if (*text == 'B') {
            OnRound(c, text);
        }
    } else if (cmd == "LST") {
        OnLst(c);
    } else if (cmd == "ENT") {
        ++ents_;
    } else if (cmd == "LEA") {
        ++leas_;
    } else {
        ++other_;
    }
}

// One line from an IRC server. The chat's messages are PRIVMSGs with the same texts as in the
// chat protocol; the end of the names list (366) after a JOIN stands for "LST", another
// client's JOIN for "ENT".
void Worker::OnIrcLine(Client& c, std::string_view text) {
    const irc::Line line = irc::Parse(text);
    if (line.command == "PRIVMSG") {
        ++msgs_;
        const std::string_view t = line.trailing;
        if (t.empty()) return;
        if (t[0] == 'R' && !next_seq_.empty())
            OnRelayed(c, t.data() + 1, t.data() + t.size());
        else if (t[0] == 'B')
            OnRound(c, std::string(t).c_str());
    } else if (line.command == "JOIN") {
        ++ents_;
    } else if (line.command == "366") {
        OnLst(c);
    } else if (line.command == "001") {
        if (!c.registered) {
            c.registered = true;
            ++registered_;
        }
    } else if (line.command == "PING") {
        Write(c, "PONG :" + std::string(line.trailing) + "\r\n");
    } else if (line.command == "ERROR") {
        server_error_ = std::string(line.trailing);  // the reason, when the server closes
    } else if (line.command.size() == 3 && (line.command[0] == '4' || line.command[0] == '5') &&
               line.command != "422") {
        // An error numeric (nickname in use, cannot send to the channel, ...): the run would
        // not measure what it says; 422 only says that there is no MOTD.
        throw Failure(
            Format("u%d: the server answered: %.*s", c.global, int(text.size()), text.data()));
    } else {
        ++other_;
    }
}

void Worker::OnLst(Client& c) {
    if (c.joining && !c.got_lst) {
        c.got_lst = true;
        ++lsts_;
        last_lst_ = NowNs();
        if (lsts_ == 1) first_lst_ = last_lst_;
    }
}

// text: "B<round>." and the rest of a broadcast's text.
void Worker::OnRound(Client& c, const char* text) {
    if (round_ >= 0 && atoi(text + 1) == round_ && c.round_seen != round_) {
        c.round_seen = round_;
        ++round_readers_;
        round_last_ = NowNs();
    }
}

// text: "<sender>.<seq>.<sent>" after the 'R', <sent> the time it was sent (CLOCK_MONOTONIC ns,
// in hex). Each sender's messages must come in order, once each; each delivery of one sent in
// the measuring window is timed.
void Worker::OnRelayed(Client& c, const char* text, const char* end) {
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
            ++latency_[std::min(size_t((NowNs() - sent) / kBucketNs), kBuckets - 1)];
            ++samples_;
        }
    }
    Count(c, sender, seq);
    if (c.sender == int(sender)) {
        c.acked = std::max<uint64_t>(c.acked, uint64_t(seq) + 1);
        TopUp(c);
    }
}

// Client c has message seq of the sender: check the order, count it for the slowest reader and
// for completeness.
void Worker::Count(Client& c, uint32_t sender, uint32_t seq) {
    const size_t senders = size_t(o_.senders);
    uint32_t& due = next_seq_[size_t(c.local) * senders + sender];
    if (seq != due) ++order_errors_;
    due = seq + 1;
    if (slowest_) CountRead(sender, seq);
    if (!totals_.empty() && due == totals_[sender] && ++complete_pairs_ == next_seq_.size())
        complete_at_ = NowNs();
}

void Worker::CountRead(uint32_t sender, uint32_t seq) {
    uint32_t& done = all_read_[sender];
    if (seq < done || seq >= done + ring_) return;  // out of order: counted as such already
    uint32_t* ring = &readers_[sender * ring_];
    if (++ring[seq % ring_] < uint32_t(count_)) return;
    while (ring[done % ring_] == uint32_t(count_)) {
        ring[done % ring_] = 0;
        ++done;
    }
    g_progress.At(number_, int(sender)).store(done, std::memory_order_relaxed);
}

void Worker::TopUp(Client& c) {
    if (!sending_) return;
    char msg[96];
    size_t before = c.out.size();
    // relay: messages not yet read back by the sender; slowest: not yet read by every client
    const uint64_t read = slowest_ ? g_progress.Slowest(c.sender) : c.acked;
    // The send time in 13 hex digits, where the message once had "relay-payload": the same
    // length until the machine has been up 52 days.
    const auto now = static_cast<unsigned long long>(NowNs());
    while (c.sent - read < uint64_t(o_.window)) {
        if (o_.irc) {
            int len = snprintf(msg, sizeof msg, "R%d.%llu.%013llx", c.sender,
                               static_cast<unsigned long long>(c.sent), now);
            irc::AppendPrivmsg(c.out, std::string_view(msg, size_t(len)));
            // No echo comes back: the sender has its own message as it sends it.
            Count(c, uint32_t(c.sender), uint32_t(c.sent));
        } else {
            int len = snprintf(msg, sizeof msg, "MSG%cu%d%cR%d.%llu.%013llx%c&All%c", kSep,
                               c.global, kSep, c.sender, static_cast<unsigned long long>(c.sent),
                               now, kSep, kEnd);
            c.out.append(msg, size_t(len));
        }
        ++c.sent;
    }
    if (c.out.size() != before) Flush(c);
}

void Worker::Write(Client& c, std::string_view bytes) {
    if (c.dropped) return;
    c.out.append(bytes);
    Flush(c);
}

void Worker::Flush(Client& c) {
    while (!c.out.empty()) {
        ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            c.out.erase(0, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;  // the rest goes on the next EPOLLOUT edge
        Lose(c, Format("write: %s", strerror(errno)));
        return;
    }
}

void Worker::Chat() {
    latency_.assign(kBuckets, 0);
    Ctl start = Expect(kStart);
    measure_from_ = start.t[1];
    measure_to_ = start.t[2];
    tolerate_drops_ = true;
    const int flooders = o_.flood != Flood::kNone ? 1 : 0;
    const int paced = o_.clients - flooders;
    // Every paced client sends once per period, their phases spread evenly over it.
    const int64_t period = Ns(paced / o_.rate);
    Client* flooder = nullptr;
    for (Client& c : clients_) {
        if (flooders && c.global == 0) {
            flooder = &c;
            flood_message_ = "MSG" + std::string(1, kSep) + "u" + std::to_string(c.global) + kSep +
                             "F" + kSep + "&All" + kEnd;
            continue;
        }
        c.next_send = start.t[0] + period * (c.global - flooders) / paced;
    }
    next_due_ = start.t[0];
    WaitUntil(start.t[0]);
    sending_ = true;
    bool stopped = false;
    while (NowNs() < start.t[2] && !stopped) {
        const int64_t now = NowNs();
        if (now >= next_due_) {
            next_due_ = start.t[2];
            for (Client& c : clients_) {
                if (&c == flooder || c.dropped) continue;
                while (c.next_send <= now) {
                    SendChat(c, now);
                    c.next_send += period;
                }
                next_due_ = std::min(next_due_, c.next_send);
            }
        }
        bool can_write = false;
        if (flooder && !flooder->dropped) {
            if (o_.flood == Flood::kShort) {
                TopUpFlood(*flooder);
                // Flush stops with bytes left only when the kernel refused them: then the
                // socket's next EPOLLOUT wakes the loop. Otherwise write on at once.
                can_write = !flooder->dropped && flooder->out.empty();
            } else if (!flooder->flood_waiting) {
                SendFlood(*flooder);
            }
        }
        Pump(can_write ? NowNs() : next_due_);
        stopped = StopRequested();
    }
    sending_ = false;
    if (flooder && o_.flood == Flood::kShort) {
        // What is still in its own buffer never reached the server.
        flood_sent_ -= flooder->out.size() / flood_message_.size();
        flooder->out.clear();
    }
    // Every paced message sent must come back to its sender (and the long flood's last one):
    // the short flood's echoes are not waited for, its backlog in the server may take long.
    auto outstanding = [&] {
        uint64_t n = 0;
        for (const Client& c : clients_) n += c.chat_sent.size() + (c.flood_waiting ? 1 : 0);
        return n;
    };
    const int64_t drain_deadline = NowNs() + Ns(o_.timeout);
    while (!stopped && outstanding() > 0 && NowNs() < drain_deadline) {
        Pump(drain_deadline);
        stopped = StopRequested();
    }

    Ctl done;
    done.cmd = kDone;
    done.arg = stopped ? 1 : 0;
    done.t[0] = Percentile(0.50);
    done.t[1] = Percentile(0.99);
    done.t[2] = Percentile(1.0);
    done.n[0] = deliveries_;
    done.n[1] = samples_;
    done.n[2] = outstanding() + lost_;
    done.n[3] = flood_echoes_;
    done.n[4] = chat_sent_;
    done.n[5] = dropped_;
    done.n[6] = flood_sent_;
    done.n[7] = flooder_dropped_ ? 1 : 0;
    Report(done);
}

// True once the parent has asked the chat to stop (the server grew past --rss-limit).
bool Worker::StopRequested() {
    for (auto it = inbox_.begin(); it != inbox_.end(); ++it) {
        if (it->cmd == kStop) {
            inbox_.erase(it);
            return true;
        }
    }
    return false;
}

// The short flood: keeps up to kFloodAhead bytes of back-to-back messages in the flooder's own
// buffer and writes them as fast as the kernel takes them. A server that reads every byte it
// is given lets this run as fast as this process can write; one that stops reading the flooder
// leaves the buffer full, and this waits for the socket's next EPOLLOUT.
void Worker::TopUpFlood(Client& c) {
    constexpr size_t kFloodAhead = 64 * 1024;
    if (c.out.size() >= kFloodAhead / 2) return;
    while (c.out.size() < kFloodAhead) {
        c.out += flood_message_;
        ++flood_sent_;
    }
    Flush(c);
}

void Worker::SendChat(Client& c, int64_t now) {
    char msg[128];
    const int len =
        snprintf(msg, sizeof msg, "MSG%cu%d%cP%llu.a line of chat at a normal pace%c&All%c", kSep,
                 c.global, kSep, static_cast<unsigned long long>(c.chat_seq), kSep, kEnd);
    ++c.chat_seq;
    ++chat_sent_;
    c.chat_sent.push_back(now);
    Write(c, std::string_view(msg, size_t(len)));
}

void Worker::SendFlood(Client& c) {
    std::string msg = "MSG" + std::string(1, kSep) + "u" + std::to_string(c.global) + kSep + "F";
    msg.append(size_t(o_.flood_size - 1), 'x');
    msg += kSep;
    msg += "&All";
    msg += kEnd;
    c.flood_waiting = true;
    ++flood_sent_;
    Write(c, msg);
}

// A chat or flood message read by client c: p is the whole message, text its text field.
void Worker::OnChat(Client& c, const char* p, const char* text, const char* end) {
    ++deliveries_;
    // The sender field is "u<number>", right after "MSG" STX.
    int sender = 0;
    for (const char* q = p + 5; q < end && *q >= '0' && *q <= '9'; ++q)
        sender = sender * 10 + (*q - '0');
    if (sender != c.global) return;
    if (*text == 'F') {
        c.flood_waiting = false;
        ++flood_echoes_;
        return;
    }
    // "P<seq>.": the messages before seq that are still waiting were skipped by the server,
    // and are lost; an older one than the oldest waiting is a repeat, and is ignored.
    uint64_t seq = 0;
    for (const char* q = text + 1; q < end && *q >= '0' && *q <= '9'; ++q)
        seq = seq * 10 + uint64_t(*q - '0');
    uint64_t oldest = c.chat_seq - c.chat_sent.size();
    if (seq < oldest || seq >= c.chat_seq) return;
    for (; oldest < seq; ++oldest) {
        c.chat_sent.pop_front();
        ++lost_;
    }
    const int64_t sent = c.chat_sent.front();
    c.chat_sent.pop_front();
    if (sent < measure_from_ || sent >= measure_to_) return;
    const size_t bucket = std::min(size_t((NowNs() - sent) / kBucketNs), kBuckets - 1);
    ++latency_[bucket];
    ++samples_;
}

int64_t Worker::Percentile(double q) const {
    if (samples_ == 0) return 0;
    const uint64_t rank = uint64_t(std::ceil(q * double(samples_)));
    uint64_t seen = 0;
    for (size_t b = 0; b < kBuckets; ++b) {
        seen += latency_[b];
        if (seen >= rank) return int64_t(b + 1) * kBucketNs;  // the bucket's upper edge
    }
    return int64_t(kBuckets) * kBucketNs;
}

// ---------------------------------------------------------------------------------------------
// Parent: starts the workers, runs the phases, prints the results

std::vector<pid_t> g_workers;

void KillWorkers() {
    for (pid_t pid : g_workers) kill(pid, SIGKILL);
    for (pid_t pid : g_workers) waitpid(pid, nullptr, 0);
    g_workers.clear();
}

void OnAlarm(int) {
    static const char msg[] = "loadgen: error: overall time limit reached, stopping\n";
    (void)!write(2, msg, sizeof msg - 1);
    for (pid_t pid : g_workers) kill(pid, SIGKILL);
    _exit(1);
}

// Peak and current resident memory of a process in MiB, from /proc (0 when unknown).
std::pair<double, double> ResidentMiB(int pid) {
    double peak = 0, now = 0;
    FILE* f = fopen(Format("/proc/%d/status", pid).c_str(), "r");
    if (!f) return {0, 0};
    char line[256];
    while (fgets(line, sizeof line, f)) {
        long kb = 0;
        if (sscanf(line, "VmHWM: %ld kB", &kb) == 1) peak = kb / 1024.0;
        if (sscanf(line, "VmRSS: %ld kB", &kb) == 1) now = kb / 1024.0;
    }
    fclose(f);
    return {peak, now};
}

void SleepUntil(int64_t when) {
    const timespec at{time_t(when / 1'000'000'000), long(when % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

// Prints what the server spent while it was measured, and gives the same as result fields.
// deliveries: those in the same stretch, for the writes per delivery (0: not a relay).
std::string ReportUsage(const ServerCounters& counters, const ServerUsage& u, uint64_t deliveries) {
    std::string writes = u.writes < 0 ? std::string("writes not counted: ") + counters.WritesNote()
                                      : Format("%lld writes", static_cast<long long>(u.writes));
    const double per_delivery =
        u.writes >= 0 && deliveries > 0 ? double(u.writes) / double(deliveries) : -1;
    if (per_delivery >= 0) writes += Format(", %.4f per delivery", per_delivery);
    // Deliveries per second of the server's own CPU time: what a busy machine disturbs least.
    const double per_cpu_s = deliveries > 0 && u.cpu_seconds > 0 ? deliveries / u.cpu_seconds : 0;
    std::string efficiency =
        per_cpu_s > 0 ? Format("; %.2f M deliveries per CPU second", per_cpu_s / 1e6) : "";
    printf("  server:  %llu page faults, %.2f s of CPU (%.2f s more waiting for a core), %s%s\n",
           static_cast<unsigned long long>(u.page_faults), u.cpu_seconds, u.waited_seconds,
           writes.c_str(), efficiency.c_str());
    return Format(
        " server_faults=%llu server_cpu_s=%.2f server_waited_s=%.2f server_writes=%lld "
        "writes_per_delivery=%.5f deliveries_per_cpu_s=%.0f",
        static_cast<unsigned long long>(u.page_faults), u.cpu_seconds, u.waited_seconds,
        static_cast<long long>(u.writes), per_delivery, per_cpu_s);
}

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
    int Chat(int64_t go);

    const Options& o_;
    std::vector<int> ctl_;
    int64_t started_ = 0, accepted_ = 0;
};

void Parent::Spawn(int procs) {
    // Slices of clients (first, count). A flooder gets a worker of its own: in one loop with
    // the others, its endless writing and reading would delay theirs and show as their latency.
    std::vector<std::pair<int, int>> slices;
    const int alone = o_.scenario == "chat" && o_.flood != Flood::kNone ? 1 : 0;
    if (alone) slices.push_back({0, 1});
    const int per = (o_.clients - alone + procs - 1) / procs;
    for (int first = alone; first < o_.clients; first += per)
        slices.push_back({first, std::min(per, o_.clients - first)});
    const pid_t parent = getpid();
    // Mapped before the fork, so that every worker sees the others' progress.
    const size_t shared = slices.size() * kMaxSenders * sizeof(std::atomic<uint32_t>);
    void* map = mmap(nullptr, shared, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) throw Failure(Format("mmap: %s", strerror(errno)));
    g_progress.workers = int(slices.size());
    g_progress.read_by_all = new (map) std::atomic<uint32_t>[slices.size() * kMaxSenders]();
    for (int w = 0; w < int(slices.size()); ++w) {
        const auto [first, count] = slices[size_t(w)];
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
            throw Failure(Format("socketpair: %s", strerror(errno)));
        fflush(nullptr);
        pid_t pid = fork();
        if (pid < 0) throw Failure(Format("fork: %s", strerror(errno)));
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(1);
            alarm(0);
            for (int fd : ctl_) close(fd);
            close(pair[0]);
            Worker worker(o_, w, first, count, pair[1]);
            _exit(worker.Run());
        }
        close(pair[1]);
        ctl_.push_back(pair[0]);
        g_workers.push_back(pid);
    }
}

std::vector<Ctl> Parent::Gather(Cmd cmd, int64_t deadline, const char* what,
                                const std::function<void()>& tick) {
    std::vector<Ctl> got(ctl_.size());
    std::vector<bool> have(ctl_.size(), false);
    size_t missing = ctl_.size();
    std::vector<pollfd> fds(ctl_.size());
    while (missing > 0) {
        int64_t left = deadline - NowNs();
        if (left <= 0)
            throw Failure(Format("timed out waiting for %s (%zu of %zu workers not done)", what,
                                 missing, ctl_.size()));
        if (tick) tick();
        for (size_t i = 0; i < ctl_.size(); ++i) fds[i] = {ctl_[i], POLLIN, 0};
        const int64_t longest_ms = tick ? 100 : 1000;
        int n =
            poll(fds.data(), fds.size(), int(std::min<int64_t>(left / 1'000'000 + 1, longest_ms)));
        if (n < 0 && errno != EINTR) throw Failure(Format("poll: %s", strerror(errno)));
        for (size_t i = 0; n > 0 && i < ctl_.size(); ++i) {
            if (!fds[i].revents) continue;
            Ctl c;
            ssize_t len = recv(ctl_[i], &c, sizeof c, 0);
            if (len <= 0) throw Failure(Format("worker %zu died", i));
            if (c.cmd == kError) throw Failure(c.text);
            if (c.cmd != cmd || have[i])
                throw Failure(Format("worker %zu: unexpected message %d", i, c.cmd));
            got[i] = c;
            have[i] = true;
            --missing;
        }
    }
    return got;
}

void Parent::WaitAccepted(int64_t deadline) {
    for (;;) {
        long pending = PendingAccepts(uint16_t(o_.port));
        if (pending == 0) break;
        if (pending < 0) {
            // Cannot see the accept queue here: give the server a moment instead.
            usleep(200'000);
            break;
        }
        if (NowNs() > deadline)
            throw Failure(Format("timed out: the server left %ld connections unaccepted", pending));
        usleep(2'000);
    }
    accepted_ = NowNs();
}

void Parent::Quit() {
    Ctl q;
    q.cmd = kQuit;
    ToAll(q);
    // Workers close their sockets and exit at once; give them a bounded moment.
    // A worker leaves the list as soon as it is reaped, so that no signal can reach a process
    // that has reused its id.
    const int64_t deadline = NowNs() + 10'000'000'000;
    while (!g_workers.empty() && NowNs() < deadline) {
        pid_t pid = g_workers.back();
        pid_t r = waitpid(pid, nullptr, WNOHANG);
        if (r == pid || r < 0)
            g_workers.pop_back();
        else
            usleep(5'000);
    }
    KillWorkers();
}

int Parent::Run() {
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
    const int per_process = int(std::min<rlim_t>(kMaxPerProcess, lim.rlim_cur - 64));
    const int procs = std::max(o_.procs, (o_.clients + per_process - 1) / std::max(per_process, 1));
    if (per_process < 1 || (o_.clients + procs - 1) / procs > per_process)
        throw Failure("the open-file limit is too low for this many clients per process");
    // Every phase is bounded by --timeout; this catches anything that is not.
    signal(SIGALRM, OnAlarm);
    alarm(unsigned(8 * o_.timeout + o_.seconds + o_.rounds * o_.timeout + 30));

    const int last_source = o_.source_base + (o_.clients - 1) / o_.per_source;
    const int workers = procs + (o_.scenario == "chat" && o_.flood != Flood::kNone ? 1 : 0);
    printf("%s: %d clients -> %s:%d, %d process%s, sources 127.0.0.%d-127.0.0.%d\n",
           o_.scenario.c_str(), o_.clients, o_.host.c_str(), o_.port, workers,
           workers == 1 ? "" : "es", o_.source_base, last_source);
    started_ = NowNs();
    Spawn(procs);
    const int64_t deadline = NowNs() + Ns(o_.timeout + 5);
    auto ready = Gather(kReady, deadline, "every connection");
    WaitAccepted(deadline);
    const double connect_s = Sec(accepted_ - started_);
    printf("  connect: %d connections accepted in %.3f s (%.0f/s)\n", o_.clients, connect_s,
           o_.clients / connect_s);
    const int64_t go = NowNs() + 20'000'000;
    Ctl c;
    c.cmd = kGo;
    c.t[0] = go;
    ToAll(c);
    int status = o_.scenario == "storm"       ? Storm(go)
                 : o_.scenario == "broadcast" ? Broadcast(go)
                 : o_.scenario == "chat"      ? Chat(go)
                                              : Relay(go);
    Quit();
    return status;
}

int Parent::Storm(int64_t go) {
    ServerCounters counters(o_.server_pid);
    auto done = Gather(kDone, NowNs() + Ns(o_.timeout + 5), "every client's LST");
    const ServerUsage usage = counters.Stop();
    int64_t first = INT64_MAX, last = 0;
    uint64_t ents = 0, bytes = 0;
    for (const Ctl& d : done) {
        first = std::min(first, d.t[0]);
        last = std::max(last, d.t[1]);
        ents += d.n[1];
        bytes += d.n[2];
    }
    const double join_s = Sec(last - go);
    printf(
        "  join:    every client had its LST %.3f s after the joins were sent (%.0f joins/s); "
        "first LST after %.4f s\n",
        join_s, o_.clients / join_s, Sec(first - go));
    printf("  read:    %.1f MiB, %llu ENT by then\n", double(bytes) / (1 << 20),
           static_cast<unsigned long long>(ents));
    const std::string spent = o_.server_pid > 0 ? ReportUsage(counters, usage, 0) : "";
    // With --server-pid: the server's memory once the joins' traffic has died down and the
    // server has given back what it keeps only for a while (our server returns output memory
    // that has stayed unused for 3 s, from a timer), every client still connected and idle.
    double rss = 0;
    if (o_.server_pid > 0) {
        usleep(useconds_t(o_.settle * 1e6));
        rss = ResidentMiB(o_.server_pid).second;
        printf("  memory:  server resident %.1f MiB with every client joined and idle\n", rss);
    }
    printf(
        "result scenario=storm clients=%d connect_s=%.3f join_s=%.3f joins_per_s=%.0f "
        "server_rss_mib=%.1f%s\n",
        o_.clients, Sec(accepted_ - started_), join_s, o_.clients / join_s, rss, spent.c_str());
    return 0;
}

// Waits for every client to have joined, then tells the workers when to send: from t[0],
// measured from t[1] (after the warm-up), until t[2].
Ctl Parent::StartSending(int64_t go) {
    auto joined = Gather(kJoined, NowNs() + Ns(o_.timeout + 5), "the joins");
    int64_t last_lst = 0;
    for (const Ctl& j : joined) last_lst = std::max(last_lst, j.t[0]);
    printf("  join:    every client had its LST %.3f s after the joins were sent\n",
           Sec(last_lst - go));
    Ctl start;
    start.cmd = kStart;
    start.t[0] = NowNs() + 20'000'000;
    start.t[1] = start.t[0] + Ns(o_.warmup);
    start.t[2] = start.t[0] + Ns(o_.seconds);
    ToAll(start);
    return start;
}

int Parent::Relay(int64_t go) {
    const Ctl start = StartSending(go);
    // The server's usage over the measuring window; the workers report when it is over.
    SleepUntil(start.t[1]);
    ServerCounters counters(o_.server_pid);
    SleepUntil(start.t[2]);
    const ServerUsage usage = counters.Stop();
    auto sent = Gather(kSent, start.t[2] + Ns(o_.timeout + 5), "the senders");
    Ctl expect;
    expect.cmd = kExpect;
    uint64_t messages = 0;
    for (const Ctl& s : sent) {
        for (int k = 0; k < o_.senders; ++k) expect.per_sender[k] += s.per_sender[k];
    }
    for (int k = 0; k < o_.senders; ++k) messages += expect.per_sender[k];
    ToAll(expect);
    auto done = Gather(kDone, NowNs() + Ns(o_.timeout + 5), "the relayed messages");

    double window_rate = 0;
    uint64_t deliveries = 0, window_deliveries = 0, incomplete = 0, order_errors = 0;
    int64_t complete_at = 0, p50 = 0, p99 = 0;
    bool complete = true;
    for (const Ctl& d : done) {
        // Each worker gives its own percentiles; with several, the worst of them is reported.
        p50 = std::max(p50, int64_t(d.n[4]));
        p99 = std::max(p99, int64_t(d.n[5]));
        window_rate += double(d.n[1]) / Sec(d.t[1] - d.t[0]);
        window_deliveries += d.n[1];
        deliveries += d.n[0];
        incomplete += d.n[2];
        order_errors += d.n[3];
        if (d.t[2] == 0) complete = false;
        complete_at = std::max(complete_at, d.t[2]);
    }
    // Over IRC a sender is sent none of its own messages.
    const uint64_t expected = messages * uint64_t(o_.clients - (o_.irc ? 1 : 0));
    const double until_complete = complete ? double(expected) / Sec(complete_at - start.t[0]) : 0;
    printf("  relay:   %d senders, window %d, %.1f s: %llu messages sent, %llu deliveries\n",
           o_.senders, o_.window, o_.seconds, static_cast<unsigned long long>(messages),
           static_cast<unsigned long long>(deliveries));
    printf("  rate:    %.0f deliveries/s over the measuring window (%.1f s to %.1f s)\n",
           window_rate, o_.warmup, o_.seconds);
    if (complete)
        printf("           %.0f deliveries/s until every client had every message (%.3f s)\n",
               until_complete, Sec(complete_at - start.t[0]));
    printf("  latency: deliveries of the window's messages after p50 %.1f ms, p99 %.1f ms\n",
           Sec(p50) * 1e3, Sec(p99) * 1e3);
    printf(
        "  check:   %s; %llu clients incomplete, %llu out of order or repeated\n",
        complete && order_errors == 0 ? "every client read every message once, in order" : "FAILED",
        static_cast<unsigned long long>(incomplete), static_cast<unsigned long long>(order_errors));
    const std::string spent =
        o_.server_pid > 0 ? ReportUsage(counters, usage, window_deliveries) : "";
    printf(
        "result scenario=%s clients=%d senders=%d window=%d seconds=%.1f window_rate=%.0f "
        "complete_rate=%.0f p50_ms=%.1f p99_ms=%.1f messages=%llu complete=%d order_errors=%llu "
        "window_from_ns=%lld window_to_ns=%lld%s\n",
        o_.scenario.c_str(), o_.clients, o_.senders, o_.window, o_.seconds, window_rate,
        until_complete, Sec(p50) * 1e3, Sec(p99) * 1e3, static_cast<unsigned long long>(messages),
        complete ? 1 : 0,
        static_cast<unsigned long long>(order_errors), static_cast<long long>(start.t[1]),
        static_cast<long long>(start.t[2]), spent.c_str());
    return complete && order_errors == 0 ? 0 : 4;
}

int Parent::Broadcast(int64_t go) {
    auto joined = Gather(kJoined, NowNs() + Ns(o_.timeout + 5), "the joins");
    int64_t last_lst = 0;
    for (const Ctl& j : joined) last_lst = std::max(last_lst, j.t[0]);
    printf("  join:    %s had its LST %.3f s after the joins were sent\n",
           o_.join_all ? "every client" : "the sender", Sec(last_lst - go));
    std::vector<double> times;
    int64_t first_sent = 0, last_read = 0;  // the rounds' window, for the server's timer gap
    ServerCounters counters(o_.server_pid);  // over all the rounds
    for (int r = 0; r < o_.rounds; ++r) {
        Ctl round;
        round.cmd = kRound;
        round.arg = r;
        round.t[0] = NowNs() + 5'000'000;
        ToAll(round);
        auto done = Gather(kRoundDone, NowNs() + Ns(o_.timeout + 5), "a broadcast round");
        int64_t sent_at = 0, last = 0;
        for (const Ctl& d : done) {
            sent_at = std::max(sent_at, d.t[1]);
            last = std::max(last, d.t[0]);
        }
        times.push_back(Sec(last - sent_at) * 1e3);
        if (r == 0) first_sent = sent_at;
        last_read = last;
    }
    const ServerUsage usage = counters.Stop();
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.size() % 2
                              ? sorted[sorted.size() / 2]
                              : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
    std::string all;
    for (double t : times) all += Format(" %.2f", t);
    printf("  rounds:  ms until every client read the 40-byte message:%s\n", all.c_str());
    printf("  median:  %.2f ms (min %.2f, max %.2f)\n", median, sorted.front(), sorted.back());
    const std::string spent = o_.server_pid > 0 ? ReportUsage(counters, usage, 0) : "";
    printf(
        "result scenario=broadcast clients=%d rounds=%d median_ms=%.2f min_ms=%.2f "
        "max_ms=%.2f window_from_ns=%lld window_to_ns=%lld%s\n",
        o_.clients, o_.rounds, median, sorted.front(), sorted.back(),
        static_cast<long long>(first_sent), static_cast<long long>(last_read), spent.c_str());
    return 0;
}

int Parent::Chat(int64_t go) {
    const Ctl start = StartSending(go);
    // While the clients chat: the server's resident memory every 100 ms (a line every 5 s), and
    // what it spends over the sending window. A sample past --rss-limit stops the run at once.
    SleepUntil(start.t[0]);
    ServerCounters counters(o_.server_pid);
    ServerUsage usage;
    bool counted = false;
    int64_t counted_until = start.t[2];
    double sampled_peak = 0, over_at = 0;  // over_at: seconds into the run, once stopped
    bool over = false;
    int64_t next_line = start.t[0] + 5'000'000'000;
    auto tick = [&] {
        const int64_t now = NowNs();
        if (!counted && now >= start.t[2]) {
            usage = counters.Stop();
            counted = true;
        }
        if (o_.server_pid <= 0 || over) return;
        const double rss = ResidentMiB(o_.server_pid).second;
        sampled_peak = std::max(sampled_peak, rss);
        // A line every 5 s for a flood or a capped run; a long steady chat needs none.
        if ((o_.flood != Flood::kNone || o_.rss_limit > 0) && now >= next_line &&
            now < start.t[2]) {
            printf("  memory:  %4.0f s: server resident %.1f MiB\n", Sec(now - start.t[0]), rss);
            next_line += 5'000'000'000;
        }
        if (o_.rss_limit > 0 && rss > o_.rss_limit) {
            over = true;
            over_at = Sec(now - start.t[0]);
            printf(
                "  memory:  %4.1f s: server resident %.1f MiB, past the limit of %.0f MiB: "
                "stopping\n",
                over_at, rss, o_.rss_limit);
            Ctl stop;
            stop.cmd = kStop;
            ToAll(stop);
            if (!counted) {
                usage = counters.Stop();
                counted = true;
                counted_until = now;
            }
        }
    };
    auto done =
        Gather(kDone, start.t[2] + Ns(o_.timeout + 5), "the chat's messages to come back", tick);
    if (!counted) usage = counters.Stop();
    // Each worker gives its own percentiles; with several, the worst of them is reported.
    int64_t p50 = 0, p99 = 0, worst = 0;
    uint64_t deliveries = 0, samples = 0, lost = 0, floods = 0, sent = 0, dropped = 0,
             flood_sent = 0, flooder_dropped = 0;
    for (const Ctl& d : done) {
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
    const auto [peak, rss] = o_.server_pid > 0 ? ResidentMiB(o_.server_pid) : std::pair{0.0, 0.0};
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
           Sec(p50) * 1e3, Sec(p99) * 1e3, Sec(worst) * 1e3,
           static_cast<unsigned long long>(samples));
    if (o_.server_pid > 0)
        printf(
            "  memory:  server resident at most %.1f MiB in the samples, peak (VmHWM) %.1f MiB, "
            "now %.1f MiB\n",
            sampled_peak, peak, rss);
    std::string spent;
    if (o_.server_pid > 0) {
        printf("  usage:   over the %.1f s of sending:\n", Sec(counted_until - start.t[0]));
        spent = ReportUsage(counters, usage, 0);
    }
    if (over)
        printf("  check:   STOPPED: the server passed %.0f MiB after %.1f s\n", o_.rss_limit,
               over_at);
    else if (lost == 0 && dropped == 0)
        printf("  check:   every message came back to its sender\n");
    else
        printf("  check:   FAILED: %llu messages never came back, %llu clients dropped\n",
               static_cast<unsigned long long>(lost), static_cast<unsigned long long>(dropped));
    printf(
        "result scenario=chat clients=%d rate=%.0f flood=%s seconds=%.1f p50_ms=%.1f p99_ms=%.1f "
        "max_ms=%.1f samples=%llu lost=%llu dropped=%llu flood_sent=%llu flood_echoes=%llu "
        "flooder_dropped=%llu server_peak_mib=%.1f server_sampled_peak_mib=%.1f "
        "server_rss_mib=%.1f rss_limit_mib=%.0f stopped=%d stopped_after_s=%.1f%s\n",
        o_.clients, o_.rate, FloodName(o_.flood), o_.seconds, Sec(p50) * 1e3, Sec(p99) * 1e3,
        Sec(worst) * 1e3, static_cast<unsigned long long>(samples),
        static_cast<unsigned long long>(lost), static_cast<unsigned long long>(dropped),
        static_cast<unsigned long long>(flood_sent), static_cast<unsigned long long>(floods),
        static_cast<unsigned long long>(flooder_dropped), peak, sampled_peak, rss, o_.rss_limit,
        over ? 1 : 0, over_at, spent.c_str());
    if (over) return 5;
    return lost == 0 && dropped == 0 ? 0 : 4;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    signal(SIGPIPE, SIG_IGN);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    Parent parent(options);
    try {
        return parent.Run();
    } catch (const Failure& e) {
        fprintf(stderr, "loadgen: error: %s\n", e.what());
        KillWorkers();
        return 1;
    }
}
