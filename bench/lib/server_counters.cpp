#include "server_counters.h"

#include <dirent.h>
#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Fields 10 (minflt), 12 (majflt), 14 (utime) and 15 (stime) of /proc/PID/stat, after the
// command name in parentheses (which may itself hold spaces and parentheses).
bool ReadStat(pid_t pid, uint64_t& faults, double& cpu) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    FILE* f = fopen(path, "r");
    if (!f) return false;
    char buf[1024];
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = 0;
    const char* p = strrchr(buf, ')');
    if (!p) return false;
    unsigned long long minflt = 0, majflt = 0, utime = 0, stime = 0;
    // After ")": state ppid pgrp session tty_nr tpgid flags minflt cminflt majflt cmajflt utime
    // stime.
    if (sscanf(p + 1, " %*c %*d %*d %*d %*d %*d %*u %llu %*u %llu %*u %llu %llu", &minflt, &majflt,
               &utime, &stime) != 4)
        return false;
    faults = minflt + majflt;
    cpu = double(utime + stime) / double(sysconf(_SC_CLK_TCK));
    return true;
}

// Time the process's threads spent runnable but waiting for a core: the second field of each
// thread's schedstat, in nanoseconds (0 when the kernel keeps no schedstats).
double WaitedSeconds(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", int(pid));
    DIR* tasks = opendir(path);
    if (!tasks) return 0;
    unsigned long long total = 0;
    while (dirent* e = readdir(tasks)) {
        if (e->d_name[0] == '.') continue;
        std::string file = std::string(path) + "/" + e->d_name + "/schedstat";
        if (FILE* f = fopen(file.c_str(), "r")) {
            unsigned long long running = 0, waiting = 0;
            if (fscanf(f, "%llu %llu", &running, &waiting) == 2) total += waiting;
            fclose(f);
        }
    }
    closedir(tasks);
    return double(total) * 1e-9;
}

// The tracepoint's id from tracefs (mounted at one of two places), or -1.
long TracepointId(const char* event) {
    for (const char* root : {"/sys/kernel/tracing", "/sys/kernel/debug/tracing"}) {
        std::string path = std::string(root) + "/events/syscalls/" + event + "/id";
        if (FILE* f = fopen(path.c_str(), "r")) {
            long id = -1;
            if (fscanf(f, "%ld", &id) != 1) id = -1;
            fclose(f);
            return id;
        }
    }
    return -1;
}

int OpenCounter(long tracepoint, pid_t tid) {
    perf_event_attr attr{};
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_TRACEPOINT;
    attr.config = uint64_t(tracepoint);
    attr.sample_period = 0;
    attr.inherit = 1;  // threads the server starts later are counted with their parent
    return int(syscall(SYS_perf_event_open, &attr, tid, -1, -1, PERF_FLAG_FD_CLOEXEC));
}

}  // namespace

ServerCounters::ServerCounters(pid_t pid) : pid_(pid) {
    if (pid_ <= 0) return;
    ReadStat(pid_, faults_at_start_, cpu_at_start_);
    waited_at_start_ = WaitedSeconds(pid_);
    static const char* const kWrites[] = {"sys_enter_write", "sys_enter_writev", "sys_enter_sendto",
                                          "sys_enter_sendmsg", "sys_enter_sendmmsg"};
    std::vector<long> ids;
    for (const char* event : kWrites) {
        long id = TracepointId(event);
        if (id < 0) {
            note_ = "the syscall tracepoints are not visible (tracefs is not mounted)";
            return;
        }
        ids.push_back(id);
    }
    // A counter on a thread counts that thread only: open one on each thread there is now.
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", int(pid_));
    DIR* tasks = opendir(path);
    if (!tasks) {
        note_ = "the server's threads cannot be listed";
        return;
    }
    while (dirent* e = readdir(tasks)) {
        const pid_t tid = pid_t(atoi(e->d_name));
        if (tid <= 0) continue;
        for (long id : ids) {
            int fd = OpenCounter(id, tid);
            if (fd < 0) {
                note_ =
                    "perf_event_open was refused (run as root, or lower "
                    "kernel.perf_event_paranoid)";
                break;
            }
            counters_.push_back(fd);
        }
        if (*note_) break;
    }
    closedir(tasks);
    if (*note_) {
        for (int fd : counters_) close(fd);
        counters_.clear();
    }
}

ServerCounters::~ServerCounters() {
    for (int fd : counters_) close(fd);
}

ServerUsage ServerCounters::Stop() {
    ServerUsage usage;
    if (pid_ <= 0) return usage;
    uint64_t faults = 0;
    double cpu = 0;
    if (ReadStat(pid_, faults, cpu)) {
        usage.page_faults = faults - faults_at_start_;
        usage.cpu_seconds = cpu - cpu_at_start_;
    }
    usage.waited_seconds = std::max(0.0, WaitedSeconds(pid_) - waited_at_start_);
    if (!counters_.empty()) {
        usage.writes = 0;
        for (int fd : counters_) {
            uint64_t count = 0;
            if (read(fd, &count, sizeof count) == ssize_t(sizeof count))
                usage.writes += int64_t(count);
            close(fd);
        }
        counters_.clear();
    }
    return usage;
}
