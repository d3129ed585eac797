// A worker's own loop: connecting (and registering with an IRC server), joining, pumping epoll,
// writing, and losing a connection.
#include "worker.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "irc_wire.h"

namespace loadgen {

// countRead() stores here how far this worker's clients have read each sender, topUp() takes the
// slowest reader's position from it, and connect() uses its worker count to split the accept
// queue.
Progress g_progress;

// Runs the phases in the order the parent expects their reports: kReady once connected, then the
// join, then the scenario's own loop. A Failure thrown from deep inside pump() unwinds to here, is
// sent on as kError and makes the result 1; an early kQuit arrives as QuitRequested and still
// gives 0.
int Worker::run() {
    try {
        epoll_ = epoll_create1(EPOLL_CLOEXEC);
        epoll_event ev{};
        // Level-triggered, unlike the client sockets: pump() takes one control message per event,
        // and further ones still queued must raise the event again.
        ev.events = EPOLLIN;
        ev.data.u64 = kCtlTag;
        epoll_ctl(epoll_, EPOLL_CTL_ADD, ctl_, &ev);
        // Sized before anything connects and not resized here afterwards: the epoll events carry
        // indexes into it, and relay() keeps pointers to its elements.
        clients_.resize(size_t(count_));
        for (int i = 0; i < count_; ++i) {
            clients_[size_t(i)].global = first_ + i;
            clients_[size_t(i)].local = i;
            // Senders are picked by global number, so they may sit in one worker or several: with
            // 3 senders, a worker whose first_ is 2 has just one, u2.
            if ((o_.scenario == "relay" || slowest_) && first_ + i < o_.senders)
                clients_[size_t(i)].sender = first_ + i;
        }
        connect();
        Ctl ready;
        ready.cmd = kReady;
        ready.t[0] = nowNs();
        report(ready);
        join();
        if (o_.scenario == "relay" || slowest_) relay();
        if (o_.scenario == "broadcast") broadcasts();
        if (o_.scenario == "chat") chatAtSteadyPace();
        // Waiting here keeps pumping, so the connections stay open and are still read until the
        // parent ends the run.
        expect(kQuit);
    } catch (const Failure& e) {
        Ctl err;
        err.cmd = kError;
        snprintf(err.text, sizeof err.text, "%s", e.what());
        report(err);
        return 1;
    } catch (const QuitRequested&) {
    }
    return 0;
}

// Opens the connections in batches of at most window in flight, looking at the server's accept
// queue before each batch. With a backlog of 128 and 4 workers, max_pending is 64 and window 16,
// unless the constants cap them lower.
void Worker::connect() {
    const int64_t deadline = nowNs() + ns(o_.timeout);
    // The workers together keep the accept queue under half full: then no SYN is dropped.
    long backlog = 2 * kMaxPendingAccepts;
    bool pace = pendingAccepts(uint16_t(o_.port), &backlog) >= 0;
    const long max_pending = std::clamp(backlog / 2, 1L, kMaxPendingAccepts);
    const int window =
        int(std::clamp(max_pending / std::max(g_progress.workers, 1), 1L, long(kConnectWindow)));
    // Starting at -window makes the first pass check the queue before a single connection is
    // started: 0 - (-window) is already a full window.
    int started = 0, in_progress_checked = -window;
    int64_t next_check = 0;
    while (connected_ < count_) {
        int in_progress = started - connected_;
        while (started < count_ && in_progress < window) {
            if (pace && started - in_progress_checked >= window) {
                if (nowNs() < next_check) break;
                long pending = pendingAccepts(uint16_t(o_.port));
                if (pending < 0) pace = false;  // not observable here: connect unpaced
                if (pending >= max_pending) {
                    // The queue is looked at again after 2 ms at the earliest; meanwhile the outer
                    // loop keeps pumping, so connections under way can finish.
                    next_check = nowNs() + 2'000'000;
                    break;
                }
                in_progress_checked = started;
            }
            startConnect(clients_[size_t(started++)]);
            ++in_progress;
        }
        pump(nowNs() + 2'000'000);
        if (nowNs() > deadline)
            throw Failure(
                format("timed out after %.0f s connecting: %d of %d connections "
                       "established to %s:%d",
                       o_.timeout, connected_, count_, o_.host.c_str(), o_.port));
    }
    if (o_.irc) registerWithServer();
}

// IRC: a connection is of use once registered, so registering belongs to connecting, and the
// join storm that follows is the JOINs alone, as with the chat protocol's "CON".
void Worker::registerWithServer() {
    // onIrcLine() counts each client's first 001 in registered_, which the wait below compares
    // with count_. Both waits share one deadline.
    for (Client& c : clients_) write(c, irc::Register(format("u%d", c.global)));
    const int64_t deadline = nowNs() + ns(o_.timeout);
    waitFor([&] { return registered_ == count_; }, deadline,
            [&] { return format("%d of %d clients registered", registered_, count_); });
    // The welcome goes on for a few lines after 001 (the server's settings, its MOTD).
    waitFor([&] { return nowNs() - last_byte_ >= kQuietNs; }, deadline,
            [] { return std::string("the server kept sending after the registrations"); });
}

void Worker::startConnect(Client& c) {
    c.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (c.fd < 0) throw Failure(format("socket() for u%d: %s", c.global, strerror(errno)));
    int one = 1;
    // Leaves the choice of port to connect(), when the destination is known, so that bind() does
    // not reserve a port for the source address alone.
    setsockopt(c.fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
    setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Spreads the clients over loopback addresses, since one address has a limited number of ports
    // towards the server. With source_base 1 and per_source 20000, u45000 gets 1 + 2 = 3, that is
    // 127.0.0.3.
    const int source = o_.source_base + c.global / o_.per_source;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl((127u << 24) | unsigned(source));
    if (bind(c.fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
        throw Failure(format("bind to 127.0.0.%d: %s", source, strerror(errno)));
    epoll_event ev{};
    // Edge-triggered and registered once for both directions: read() and flush() must therefore go
    // on until the socket is drained or full, or the missed edge would leave the client stuck.
    ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
    ev.data.u64 = uint64_t(c.local);
    epoll_ctl(epoll_, EPOLL_CTL_ADD, c.fd, &ev);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(uint16_t(o_.port));
    inet_pton(AF_INET, o_.host.c_str(), &server.sin_addr);
    c.connecting = true;
    if (::connect(c.fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0 &&
        errno != EINPROGRESS)
        throw Failure(format("cannot connect u%d from 127.0.0.%d to %s:%d: %s%s", c.global, source,
                             o_.host.c_str(), o_.port, strerror(errno),
                             errno == EADDRNOTAVAIL ? " (lower --per-source)" : ""));
}

// A failed connect also wakes epoll, so writability alone proves nothing; SO_ERROR tells how the
// attempt ended.
void Worker::finishConnect(Client& c) {
    int err = 0;
    socklen_t len = sizeof err;
    getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &err, &len);
    if (err != 0)
        throw Failure(format("cannot connect to %s:%d: %s (is the server running?)",
                             o_.host.c_str(), o_.port, strerror(err)));
    c.connecting = false;
    c.connected = true;
    ++connected_;
}

void Worker::join() {
    Ctl go = expect(kGo);
    // The workers share the parent's start time, so their joins begin together however early each
    // one got the message.
    waitUntil(go.t[0]);
    for (Client& c : clients_) {
        // Without join_all just u0 joins. A worker that does not hold u0 then has joiners_ at 0
        // and passes the wait below at once.
        if (!o_.join_all && c.global != 0) continue;
        c.joining = true;
        ++joiners_;
        write(c, o_.irc ? irc::Join()
                        : "CON" + std::string(1, kSep) + "u" + std::to_string(c.global) + kEnd);
    }
    waitFor([&] { return lsts_ == joiners_; }, nowNs() + ns(o_.timeout),
            [&] { return format("%d of %d clients have their LST", lsts_, joiners_); });
    // Parent::storm() gathers kDone right after the joins, while the sending scenarios wait for
    // kJoined, so a storm worker reports here and skips the quiet period.
    if (o_.scenario == "storm") {
        Ctl done;
        done.cmd = kDone;
        done.t[0] = first_lst_;
        done.t[1] = last_lst_;
        done.n[0] = uint64_t(lsts_);
        done.n[1] = ents_;
        done.n[2] = bytes_in_;
        report(done);
        return;
    }
    // Let the joins' "ENT" traffic die down so that it does not blur what comes next.
    const int64_t quiet = o_.irc ? kIrcQuietNs : kQuietNs;
    waitFor([&] { return nowNs() - last_byte_ >= quiet; }, nowNs() + ns(o_.timeout),
            [] { return std::string("the server kept sending after the joins"); });
    Ctl joined;
    joined.cmd = kJoined;
    joined.t[0] = last_lst_;
    report(joined);
}

// One round of the event loop: waits until wake_at at the latest, queues control messages in
// inbox_, and serves the clients that have events. It may return early, so callers loop on their
// own condition.
void Worker::pump(int64_t wake_at) {
    static epoll_event events[1024];
    // A slowest-reader sender also waits for readers in other workers: look at them often.
    const int64_t longest = sending_ && !local_senders_.empty() ? 1'000'000 : 100'000'000;
    int64_t wait_ns = std::clamp<int64_t>(wake_at - nowNs(), 0, longest);
    // Rounded up to whole milliseconds: 2.3 ms becomes 3. Rounding down would turn the last
    // fraction into a timeout of 0 and spin.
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
            // No continue after this: the same event may already carry input, and its edge would
            // not come again.
            finishConnect(c);
        }
        // Hang-ups and errors go through read() too, so that bytes still in the socket are parsed
        // before the loss is handled.
        if (events[i].events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR))
            read(c, events[i].events);
        if ((events[i].events & EPOLLOUT) && !c.dropped && !c.out.empty()) flush(c);
    }
    // Progress made in another worker raises no event here, so the slowest-reader senders are
    // tried after every round. Outside that scenario the list is empty.
    for (Client* c : local_senders_) topUp(*c);
}

// The condition is tested before the deadline, so one that already holds passes even when time is
// up. what() is called just for the failure text.
void Worker::waitFor(const std::function<bool()>& done, int64_t deadline,
                     const std::function<std::string()>& what) {
    while (!done()) {
        if (nowNs() >= deadline)
            throw Failure(format("timed out after %.0f s: ", o_.timeout) + what());
        pump(deadline);
    }
}

Ctl Worker::expect(Cmd cmd) {
    // The parent bounds every phase itself; this deadline only catches a parent that hangs.
    const int64_t deadline = nowNs() + ns(4 * o_.timeout + o_.seconds + 10);
    while (inbox_.empty()) {
        if (nowNs() >= deadline) throw Failure("no word from the parent process");
        pump(deadline);
    }
    Ctl c = inbox_.front();
    // Messages are taken in arrival order, and one that is neither wanted, a late kStop nor kQuit
    // ends the run as a Failure.
    inbox_.pop_front();
    // A stop that crossed this worker's report on the way is of no more use.
    if (c.cmd == kStop && cmd != kStop) return expect(cmd);
    if (c.cmd == kQuit && cmd != kQuit) throw QuitRequested{};
    if (c.cmd != cmd) throw Failure(format("unexpected control message %d", c.cmd));
    return c;
}

void Worker::read(Client& c, uint32_t events) {
    // One buffer serves all clients because parse() copies an unfinished message into c.in before
    // the next recv() overwrites it.
    static char buf[256 * 1024];
    for (;;) {
        ssize_t n = recv(c.fd, buf, sizeof buf, 0);
        if (n > 0) {
            bytes_in_ += uint64_t(n);
            last_byte_ = nowNs();
            parse(c, buf, size_t(n));
            // A short read drained the socket (edge-triggered), unless the peer also hung up.
            if (size_t(n) < sizeof buf && !(events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR))) return;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;
        lose(c, format("%s%s%s", n == 0 ? "end of stream" : strerror(errno),
                       server_error_.empty() ? "" : ": ", server_error_.c_str()));
        return;
    }
}

// Unless drops are tolerated, a lost connection ends the run. Otherwise the client stays in
// clients_, marked dropped, so that indexes remain valid and pump() and write() pass over it.
void Worker::lose(Client& c, const std::string& why) {
    if (!tolerate_drops_)
        throw Failure(
            format("the server closed the connection of u%d (%s)", c.global, why.c_str()));
    fprintf(stderr, "loadgen: the server dropped u%d (%s)\n", c.global, why.c_str());
    close(c.fd);  // also takes it out of the epoll set
    c.fd = -1;
    c.dropped = true;
    c.in.clear();
    c.out.clear();
    // In a flood run u0 is the flooder: its loss is noted separately and does not add to dropped_
    // or lost_.
    if (o_.flood != Flood::kNone && c.global == 0) {
        flooder_dropped_ = true;
        c.flood_waiting = false;
        return;
    }
    ++dropped_;
    lost_ += c.chat_sent.size();
    c.chat_sent.clear();
}

void Worker::write(Client& c, std::string_view bytes) {
    if (c.dropped) return;
    // New bytes go behind those still waiting, which keeps the stream in order when an earlier
    // send was cut short.
    c.out.append(bytes);
    flush(c);
}

void Worker::flush(Client& c) {
    while (!c.out.empty()) {
        // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and by default
        // kill the worker; this way it comes back as an error for lose().
        ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            // A send may take part of the buffer: if 60 of 100 bytes go out, the other 40 stay at
            // the front for the next turn.
            c.out.erase(0, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;  // the rest goes on the next EPOLLOUT edge
        lose(c, format("write: %s", strerror(errno)));
        return;
    }
}

}  // namespace loadgen
