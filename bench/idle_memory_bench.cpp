// Where the server's memory per joined, idle connection goes: the console's log
// and user list measured on their own, then the whole console with real
// loopback clients that connect and join, all in this one process.
// Run by hand: build/bench/idle_memory_bench [--hold log|list|whole] [clients...]
// (default 1000 5000). --hold ends the program at once after that part, with
// all that it holds still allocated: under heaptrack, the "leaks" are then
// exactly what that part keeps, by call stack.
//
// Heap figures are glibc's bytes in use (mallinfo2: arena chunks in use plus
// mmapped blocks), so they show what each part holds, without the allocator's
// free lists; resident figures include those, and are what the network
// benchmark's idle memory counts.
#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "console/frmmain.h"
#include "platform/process.h"
#include "platform/richtextbox.h"

namespace {

struct Memory {
    double heap = 0;      // bytes in use
    double free = 0;      // bytes free in the allocator's arenas
    double resident = 0;  // bytes
};

Memory now() {
    QCoreApplication::processEvents();
    const struct mallinfo2 info = mallinfo2();
    Memory m;
    m.heap = double(info.uordblks + info.hblkhd);
    m.free = double(info.fordblks);
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    m.resident = double(resident) * double(sysconf(_SC_PAGESIZE));
    return m;
}

void report(const char* what, const Memory& from, const Memory& to, int n) {
    std::printf("  %-44s heap %7.0f B   free %7.0f B   resident %7.0f B\n", what,
                (to.heap - from.heap) / n, (to.free - from.free) / n,
                (to.resident - from.resident) / n);
}

// Lets the log's flush and the list's deferred refresh run.
void settle() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A port nothing listens on now.
quint16 freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
    getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size);
    close(fd);
    return ntohs(at.sin_port);
}

std::unique_ptr<console::frmMain> freshConsole(quint16 port) {
    auto console = std::make_unique<console::frmMain>();
    console->setOpenPage([](const QUrl&) {});
    console->setEndProgram([] {});
    console->show();
    console->load(port);
    settle();
    return console;
}

QString name(int i) {
    return QStringLiteral("u%1").arg(i);
}

QString address(int i) {
    return QStringLiteral("127.0.%1.%2").arg(i / 250).arg(2 + i % 250);
}

// The log as a storm writes it: every "connected!" line, then every join.
void measureLog(int n, bool hold) {
    auto window = freshConsole(freePort());
    server::ChatConsole* console = window.get();
    const Memory m0 = now();
    for (int i = 0; i < n; ++i) console->connected({address(i), 0});
    settle();
    const Memory m1 = now();
    for (int i = 0; i < n; ++i) console->joined(name(i), {address(i), 0});
    settle();
    const Memory m2 = now();
    report("log: \"connected!\" line", m0, m1, n);
    report("log: \"has joined the room.\" line", m1, m2, n);
    if (hold) _exit(0);
}

// The list as the server fills it: look the name up, then add it.
void measureList(int n, bool hold) {
    auto window = freshConsole(freePort());
    server::ChatConsole* console = window.get();
    const Memory m0 = now();
    for (int i = 0; i < n; ++i) {
        console->userJoined(name(i));
        if (i % 100 == 0) QCoreApplication::processEvents();
    }
    settle();
    const Memory m1 = now();
    report("user list entry (sorted and painted)", m0, m1, n);
    if (hold) _exit(0);
}

int connectTo(quint16 port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0 && errno != EINPROGRESS) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads all that is there; true once the bytes so far held an "LST".
bool readUntilList(int fd, QByteArray& tail, qint64& bytes) {
    char buffer[65536];
    bool found = false;
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        bytes += got;
        tail += QByteArray::fromRawData(buffer, int(got));
        found = found || tail.contains("LST\x02");
        tail = tail.right(3);
    }
    return found;
}

// The whole console: n clients connect, then all join; every one reads until
// it has its user list, so the server ends idle with empty queues.
bool measureWhole(int n, bool hold) {
    const quint16 port = freePort();
    auto console = freshConsole(port);
    const Memory m0 = now();
    std::vector<int> fds;
    for (int i = 0; i < n; ++i) {
        const int fd = connectTo(port);
        if (fd < 0) {
            std::printf("  connect %d failed: %s\n", i, std::strerror(errno));
            break;
        }
        fds.push_back(fd);
        if (i % 50 == 49) QCoreApplication::processEvents();
    }
    settle();
    const Memory m1 = now();
    std::vector<QByteArray> tails(fds.size());
    std::vector<bool> done(fds.size(), false);
    for (size_t i = 0; i < fds.size(); ++i) {
        const QByteArray join = "CON\x02" + name(int(i)).toLatin1() + "\x04";
        if (write(fds[i], join.constData(), size_t(join.size())) != join.size()) return false;
    }
    // Every client reads on until the server has nothing left to send, so
    // that its output queues end empty, as an idle server's are.
    size_t left = fds.size();
    int quiet = 0;
    double peakArena = 0;
    QElapsedTimer t;
    t.start();
    while ((left > 0 || quiet < 20) && t.elapsed() < 300000) {
        QCoreApplication::processEvents();
        qint64 bytes = 0;
        for (size_t i = 0; i < fds.size(); ++i) {
            if (readUntilList(fds[i], tails[i], bytes) && !done[i]) {
                done[i] = true;
                --left;
            }
        }
        quiet = bytes == 0 ? quiet + 1 : 0;
        const struct mallinfo2 info = mallinfo2();
        peakArena = std::max(peakArena, double(info.arena + info.hblkhd));
    }
    settle();
    const Memory m2 = now();
    const int joined = int(fds.size() - left);
    std::printf("  %d of %d clients joined; during the joins the allocator held at most %.1f MiB\n",
                joined, n, peakArena / 1048576);
    report("whole console: connected", m0, m1, n);
    report("whole console: joined (the storm included)", m1, m2, n);
    report("whole console: connected and joined", m0, m2, n);
    malloc_trim(0);
    const Memory m3 = now();
    report("the same after malloc_trim(0)", m0, m3, n);
    if (hold) _exit(0);
    for (int fd : fds) close(fd);
    return left == 0;
}

}  // namespace

int main(int argc, char** argv) {
    platform::raiseDescriptorLimit();
    QApplication app(argc, argv);
    std::vector<int> counts;
    QString hold;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hold") == 0 && i + 1 < argc) {
            hold = QString::fromLatin1(argv[++i]);
        } else if (const int n = std::atoi(argv[i]); n > 0) {
            counts.push_back(n);
        }
    }
    if (counts.empty()) counts = {1000, 5000};
    setvbuf(stdout, nullptr, _IOLBF, 0);
    bool ok = true;
    for (int n : counts) {
        std::printf("%d connections, per connection:\n", n);
        measureLog(n, hold == "log");
        measureList(n, hold == "list");
        ok = measureWhole(n, hold == "whole") && ok;
    }
    return ok ? 0 : 1;
}
