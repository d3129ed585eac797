// ideal_relay: the yardstick the network benchmarks measure beside the chat server.
//
// It does the least work the chat's wire protocol allows on one thread: cut input at the
// terminator, answer "CON" with "ENT" to everyone and "LST" to the newcomer, copy every "MSG" to
// every client, announce a close with "LEA". Output is coalesced: a client's messages are
// appended to its buffer and written once per epoll batch (the rest on EPOLLOUT). No log, no
// list, no sender check: whatever the server costs beyond this is the price of its extra work.
//
//   ideal_relay PORT [LIFETIME_SECONDS]
//
// Listens on 127.0.0.1:PORT only. Stops by itself after LIFETIME_SECONDS (default 600), so a
// relay a crashed script forgot cannot run for ever.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char kSep = '\x02';
constexpr char kEnd = '\x04';
constexpr size_t kMaxInput = 64 * 1024;   // an incomplete message longer than this closes
constexpr size_t kMaxOutput = 64u << 20;  // a client that stops reading is closed past this

struct Peer {
    bool open = false;
    bool dirty = false;    // listed in g_dirty, to be flushed after this batch
    bool waiting = false;  // EPOLLOUT armed: the kernel took only part of the output
    size_t slot = 0;       // position in g_members
    std::string name, in, out;
};

int g_epoll = -1;
int g_listener = -1;
int g_spare = -1;            // reserved descriptor for the EMFILE trick
std::vector<Peer> g_peers;   // indexed by descriptor
std::vector<int> g_members;  // open client descriptors, in no particular order
std::vector<int> g_dirty;

void Queue(int fd, std::string_view bytes) {
    Peer& p = g_peers[fd];
    p.out.append(bytes);
    if (!p.dirty) {
        p.dirty = true;
        g_dirty.push_back(fd);
    }
}

void Broadcast(std::string_view bytes) {
    for (int fd : g_members) Queue(fd, bytes);
}

void drop(int fd) {
    Peer& p = g_peers[fd];
    if (!p.open) return;
    p.open = false;
    int last = g_members.back();
    g_members[p.slot] = last;
    g_peers[last].slot = p.slot;
    g_members.pop_back();
    close(fd);  // also leaves the epoll set
    std::string leave = "LEA" + std::string(1, kSep) + p.name + kEnd;
    p = Peer{};
    Broadcast(leave);
}

void Arm(int fd, bool want_out) {
    Peer& p = g_peers[fd];
    if (p.waiting == want_out) return;
    p.waiting = want_out;
    epoll_event ev{};
    ev.events = EPOLLIN | (want_out ? EPOLLOUT : 0u);
    ev.data.fd = fd;
    epoll_ctl(g_epoll, EPOLL_CTL_MOD, fd, &ev);
}

void flush(int fd) {
    Peer& p = g_peers[fd];
    if (!p.open || p.out.empty()) return;
    ssize_t n = send(fd, p.out.data(), p.out.size(), MSG_NOSIGNAL);
    if (n < 0 && errno != EAGAIN && errno != EINTR) return drop(fd);
    if (n > 0) p.out.erase(0, size_t(n));
    if (p.out.size() > kMaxOutput) return drop(fd);
    // A newcomer's user list can be large; give the memory back once it is out.
    if (p.out.empty() && p.out.capacity() > 256 * 1024) std::string().swap(p.out);
    Arm(fd, !p.out.empty());
}

void Handle(int fd, std::string_view msg) {
    // The first three characters decide; a message without any separator is dropped.
    const size_t sep = msg.find(kSep);
    if (msg.size() <= 3 || sep == std::string_view::npos) return;
    std::string_view cmd = msg.substr(0, 3);
    if (cmd == "MSG") {
        // The terminator follows the message in the input buffer: relay it with one append.
        Broadcast(std::string_view(msg.data(), msg.size() + 1));
    } else if (cmd == "CON") {
        std::string_view name = msg.substr(sep + 1);
        name = name.substr(0, name.find(kSep));
        g_peers[fd].name.assign(name);
        Broadcast("ENT" + std::string(1, kSep) + std::string(name) + kEnd);
        std::string list = "LST" + std::string(1, kSep) + "Chat Server";
        for (int m : g_members) {
            if (!g_peers[m].name.empty()) list.append("\r\n").append(g_peers[m].name);
        }
        Queue(fd, list + kEnd);
    }
}

void Read(int fd) {
    static char buf[256 * 1024];
    Peer& p = g_peers[fd];
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return drop(fd);
    if (n < 0) return;
    p.in.append(buf, size_t(n));
    size_t start = 0;
    for (size_t end; (end = p.in.find(kEnd, start)) != std::string::npos; start = end + 1) {
        Handle(fd, std::string_view(p.in).substr(start, end - start));
    }
    p.in.erase(0, start);
    if (p.in.size() > kMaxInput) drop(fd);
}

void Accept() {
    for (;;) {
        int fd = accept4(g_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if ((errno == EMFILE || errno == ENFILE) && g_spare >= 0) {
                // Out of descriptors: accept with the spare one and close at once, so the
                // pending connection does not keep the listener readable in a busy loop.
                close(g_spare);
                close(accept(g_listener, nullptr, nullptr));
                g_spare = open("/dev/null", O_RDONLY | O_CLOEXEC);
                continue;
            }
            return;
        }
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (size_t(fd) >= g_peers.size()) g_peers.resize(size_t(fd) * 2 + 1);
        Peer& p = g_peers[fd];
        p = Peer{};
        p.open = true;
        p.slot = g_members.size();
        g_members.push_back(fd);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fd;
        epoll_ctl(g_epoll, EPOLL_CTL_ADD, fd, &ev);
    }
}

double Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
    int port = argc > 1 ? atoi(argv[1]) : 0;
    double lifetime = argc > 2 ? atof(argv[2]) : 600;
    if (port <= 0 || port > 65535 || lifetime <= 0) {
        fprintf(stderr, "usage: ideal_relay PORT [LIFETIME_SECONDS]\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0) {
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_NOFILE, &lim);
    }
    g_peers.resize(1024);
    g_spare = open("/dev/null", O_RDONLY | O_CLOEXEC);
    g_listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(g_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(g_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(g_listener, SOMAXCONN) != 0) {
        fprintf(stderr, "ideal_relay: cannot listen on 127.0.0.1:%d: %s\n", port, strerror(errno));
        return 1;
    }
    g_epoll = epoll_create1(EPOLL_CLOEXEC);
    epoll_event lev{};
    lev.events = EPOLLIN;
    lev.data.fd = g_listener;
    epoll_ctl(g_epoll, EPOLL_CTL_ADD, g_listener, &lev);
    fprintf(stderr, "ideal_relay: listening on 127.0.0.1:%d, open-file limit %llu\n", port,
            static_cast<unsigned long long>(lim.rlim_cur));

    const double stop_at = Now() + lifetime;
    std::vector<epoll_event> events(4096);
    while (Now() < stop_at) {
        int n = epoll_wait(g_epoll, events.data(), int(events.size()), 1000);
        for (int i = 0; i < n; ++i) {
            int fd = events[i].data.fd;
            if (fd == g_listener) {
                Accept();
                continue;
            }
            // A descriptor closed earlier in this batch may already hold a new connection;
            // its stale event is then a harmless would-block read.
            if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) Read(fd);
            if ((events[i].events & EPOLLOUT) && g_peers[fd].open) flush(fd);
        }
        // One write per client for everything this batch produced. A failed write drops its
        // client, whose "LEA" dirties others: the list grows while we walk it, by design.
        for (size_t i = 0; i < g_dirty.size(); ++i) {
            int fd = g_dirty[i];
            g_peers[fd].dirty = false;
            if (!g_peers[fd].waiting)
                flush(fd);
            else if (g_peers[fd].out.size() > kMaxOutput)
                drop(fd);
        }
        g_dirty.clear();
    }
    return 0;
}
