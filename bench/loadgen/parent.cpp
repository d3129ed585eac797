// The parent's orchestration: forking the workers, gathering their reports, the overall time
// limit, and the report of what the server spent.
#include "parent.h"

#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "worker.h"

namespace loadgen {

// Forks the workers, each tied to the parent by its own socket pair, and leads them through the
// run in lockstep. run() raises the descriptor limit, spawns, waits until all connections are made
// and accepted, hands over to one scenario and then quits. gather() is the meeting point of a
// phase: one message from each worker, or a Failure. This list holds the workers not yet reaped:
// spawn() fills it, quit() and killWorkers() empty it, and the alarm handler reads it.
std::vector<pid_t> g_workers;

// Signals all of them before waiting for the first, so they die side by side. SIGKILL cannot be
// caught, so the blocking waits end, and a second call finds an empty list.
void killWorkers() {
    for (pid_t pid : g_workers) kill(pid, SIGKILL);
    for (pid_t pid : g_workers) waitpid(pid, nullptr, 0);
    g_workers.clear();
}

// Runs as a signal handler, so it keeps to write, kill and _exit; printf or exit could meet stdio
// state that the signal interrupted halfway.
void onAlarm(int) {
    static const char msg[] = "loadgen: error: overall time limit reached, stopping\n";
    (void)!write(2, msg, sizeof msg - 1);
    for (pid_t pid : g_workers) kill(pid, SIGKILL);
    _exit(1);
}

// Prints the figures for people and returns the same ones as key=value text. That text starts with
// a space, so callers can append it straight to their result line.
std::string reportUsage(const ServerCounters& counters, const ServerUsage& u, uint64_t deliveries) {
    std::string writes = u.writes < 0 ? std::string("writes not counted: ") + counters.WritesNote()
                                      : format("%lld writes", static_cast<long long>(u.writes));
    // -1 means unknown, when the writes were not counted or there are no deliveries. 50,000 writes
    // for 2,000,000 deliveries give 0.0250.
    const double per_delivery =
        u.writes >= 0 && deliveries > 0 ? double(u.writes) / double(deliveries) : -1;
    if (per_delivery >= 0) writes += format(", %.4f per delivery", per_delivery);
    // Deliveries per second of the server's own CPU time: what a busy machine disturbs least.
    const double per_cpu_s = deliveries > 0 && u.cpu_seconds > 0 ? deliveries / u.cpu_seconds : 0;
    std::string efficiency =
        per_cpu_s > 0 ? format("; %.2f M deliveries per CPU second", per_cpu_s / 1e6) : "";
    printf("  server:  %llu page faults, %.2f s of CPU (%.2f s more waiting for a core), %s%s\n",
           static_cast<unsigned long long>(u.page_faults), u.cpu_seconds, u.waited_seconds,
           writes.c_str(), efficiency.c_str());
    return format(
        " server_faults=%llu server_cpu_s=%.2f server_waited_s=%.2f server_writes=%lld "
        "writes_per_delivery=%.5f deliveries_per_cpu_s=%.0f",
        static_cast<unsigned long long>(u.page_faults), u.cpu_seconds, u.waited_seconds,
        static_cast<long long>(u.writes), per_delivery, per_cpu_s);
}

// procs must be at least 1, since it is a divisor below; run() sees to that.
void Parent::spawn(int procs) {
    // Slices of clients (first, count). A flooder gets a worker of its own: in one loop with
    // the others, its endless writing and reading would delay theirs and show as their latency.
    std::vector<std::pair<int, int>> slices;
    const int alone = o_.scenario == "chat" && o_.flood != Flood::kNone ? 1 : 0;
    if (alone) slices.push_back({0, 1});
    // Rounded up: 10 clients over 3 processes give slices of 4, 4 and 2. Rounding can also need
    // fewer slices than procs (5 clients over 4 give 2, 2 and 1), so the code below counts slices.
    const int per = (o_.clients - alone + procs - 1) / procs;
    for (int first = alone; first < o_.clients; first += per)
        slices.push_back({first, std::min(per, o_.clients - first)});
    const pid_t parent = getpid();
    // Mapped before the fork, so that every worker sees the others' progress.
    const size_t shared = slices.size() * kMaxSenders * sizeof(std::atomic<uint32_t>);
    void* map = mmap(nullptr, shared, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) throw Failure(format("mmap: %s", strerror(errno)));
    g_progress.workers = int(slices.size());
    // The trailing parentheses set every counter to zero, so each worker starts as having read
    // nothing.
    g_progress.read_by_all = new (map) std::atomic<uint32_t>[slices.size() * kMaxSenders]();
    for (int w = 0; w < int(slices.size()); ++w) {
        const auto [first, count] = slices[size_t(w)];
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
            throw Failure(format("socketpair: %s", strerror(errno)));
        // Text still buffered here would be copied into the child, which could then print it a
        // second time.
        fflush(nullptr);
        pid_t pid = fork();
        if (pid < 0) throw Failure(format("fork: %s", strerror(errno)));
        if (pid == 0) {
            // Makes the kernel kill the worker when the parent dies. The getppid check covers a
            // parent that died before this call, for which no signal would come.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(1);
            alarm(0);
            // These are the parent's ends for the earlier workers. A copy kept here would hold
            // those connections open after the parent is gone.
            for (int fd : ctl_) close(fd);
            close(pair[0]);
            Worker worker(o_, w, first, count, pair[1]);
            _exit(worker.run());
        }
        // Closed before the next fork, so the worker alone holds its end and its death reads as
        // end of file in gather().
        close(pair[1]);
        ctl_.push_back(pair[0]);
        g_workers.push_back(pid);
    }
}

// Waits for exactly one message of kind cmd from each worker and returns them by worker index,
// whatever order they arrive in. The tick, when given, runs on this same thread before each poll,
// so a slow one delays the reading of reports.
std::vector<Ctl> Parent::gather(Cmd cmd, int64_t deadline, const char* what,
                                const std::function<void()>& tick) {
    std::vector<Ctl> got(ctl_.size());
    std::vector<bool> have(ctl_.size(), false);
    size_t missing = ctl_.size();
    std::vector<pollfd> fds(ctl_.size());
    while (missing > 0) {
        int64_t left = deadline - nowNs();
        if (left <= 0)
            throw Failure(format("timed out waiting for %s (%zu of %zu workers not done)", what,
                                 missing, ctl_.size()));
        if (tick) tick();
        for (size_t i = 0; i < ctl_.size(); ++i) fds[i] = {ctl_[i], POLLIN, 0};
        const int64_t longest_ms = tick ? 100 : 1000;
        // The added 1 rounds up: with 0.4 ms left, poll waits 1 ms instead of returning at once
        // and spinning.
        int n =
            poll(fds.data(), fds.size(), int(std::min<int64_t>(left / 1'000'000 + 1, longest_ms)));
        if (n < 0 && errno != EINTR) throw Failure(format("poll: %s", strerror(errno)));
        for (size_t i = 0; n > 0 && i < ctl_.size(); ++i) {
            // revents also reports a hang-up that was not asked for, so a dead worker gets as far
            // as recv, which then returns 0.
            if (!fds[i].revents) continue;
            Ctl c;
            ssize_t len = recv(ctl_[i], &c, sizeof c, 0);
            if (len <= 0) throw Failure(format("worker %zu died", i));
            if (c.cmd == kError) throw Failure(c.text);
            // A second message in one phase is refused too, as it would overwrite the first and
            // upset the count of missing workers.
            if (c.cmd != cmd || have[i])
                throw Failure(format("worker %zu: unexpected message %d", i, c.cmd));
            got[i] = c;
            have[i] = true;
            --missing;
        }
    }
    return got;
}

// A client's connect succeeds once the kernel has queued the connection, before the server accepts
// it, so the workers' kReady alone does not show that the server has caught up.
void Parent::waitAccepted(int64_t deadline) {
    for (;;) {
        long pending = pendingAccepts(uint16_t(o_.port));
        if (pending == 0) break;
        if (pending < 0) {
            // Cannot see the accept queue here: give the server a moment instead.
            usleep(200'000);
            break;
        }
        if (nowNs() > deadline)
            throw Failure(format("timed out: the server left %ld connections unaccepted", pending));
        usleep(2'000);
    }
    accepted_ = nowNs();
}

void Parent::quit() {
    Ctl q;
    q.cmd = kQuit;
    toAll(q);
    // Workers close their sockets and exit at once; give them a bounded moment.
    // A worker leaves the list as soon as it is reaped, so that no signal can reach a process
    // that has reused its id.
    const int64_t deadline = nowNs() + 10'000'000'000;
    while (!g_workers.empty() && nowNs() < deadline) {
        pid_t pid = g_workers.back();
        pid_t r = waitpid(pid, nullptr, WNOHANG);
        // A negative result means there is no such child left to wait for, so the entry is dropped
        // as if it had been reaped.
        if (r == pid || r < 0)
            g_workers.pop_back();
        else
            usleep(5'000);
    }
    killWorkers();
}

int Parent::run() {
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    // Must come before spawn(): the workers hold the client connections and inherit this limit
    // through fork.
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
    // Leaves 64 descriptors for everything that is not a client connection: a limit of 1024 allows
    // 960 clients per process.
    const int per_process = int(std::min<rlim_t>(kMaxPerProcess, lim.rlim_cur - 64));
    // --procs can raise the number but not lower it below what the limit needs: 40,000 clients at
    // 18,000 each take 3 processes.
    const int procs = std::max(o_.procs, (o_.clients + per_process - 1) / std::max(per_process, 1));
    if (per_process < 1 || (o_.clients + procs - 1) / procs > per_process)
        throw Failure("the open-file limit is too low for this many clients per process");
    // Every phase is bounded by --timeout; this catches anything that is not.
    signal(SIGALRM, onAlarm);
    // With the defaults this is 8 * 60 + 5 + 5 * 60 + 30 = 815 s.
    alarm(unsigned(8 * o_.timeout + o_.seconds + o_.rounds * o_.timeout + 30));

    const int last_source = o_.source_base + (o_.clients - 1) / o_.per_source;
    const int workers = procs + (o_.scenario == "chat" && o_.flood != Flood::kNone ? 1 : 0);
    printf("%s: %d clients -> %s:%d, %d process%s, sources 127.0.0.%d-127.0.0.%d\n",
           o_.scenario.c_str(), o_.clients, o_.host.c_str(), o_.port, workers,
           workers == 1 ? "" : "es", o_.source_base, last_source);
    started_ = nowNs();
    spawn(procs);
    // One deadline covers both waits below, so time spent connecting is taken from the time left
    // for accepting.
    const int64_t deadline = nowNs() + ns(o_.timeout + 5);
    auto ready = gather(kReady, deadline, "every connection");
    waitAccepted(deadline);
    const double connect_s = sec(accepted_ - started_);
    printf("  connect: %d connections accepted in %.3f s (%.0f/s)\n", o_.clients, connect_s,
           o_.clients / connect_s);
    // Set 20 ms ahead so that the message can reach the workers before the moment comes and they
    // start together.
    const int64_t go = nowNs() + 20'000'000;
    Ctl c;
    c.cmd = kGo;
    c.t[0] = go;
    toAll(c);
    int status = o_.scenario == "storm"       ? storm(go)
                 : o_.scenario == "broadcast" ? broadcast(go)
                 : o_.scenario == "chat"      ? watchChatAndReport(go)
                                              : relay(go);
    // A scenario that throws skips this; main then ends the workers through killWorkers().
    quit();
    return status;
}

}  // namespace loadgen
