// Cost of one pass of the socket array with many idle connections. A child process holds the
// client ends (one process may hold 20000 descriptors here), spread over
// source addresses 127.0.0.2 and up so ephemeral ports never run out.
//
//   pass_bench [counts...]      default: 100 1000 10000
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

#include "platform/process.h"
#include "server/chatservice.h"

namespace {

// Ignores every event but a new connection, which it counts, so that measure() can tell when its
// clients have been accepted.
class QuietConsole : public server::ChatConsole {
public:
    void connected(const server::Peer&) override { ++connections; }
    void joined(const QString&, const server::Peer&) override {}
    void said(const QString&, const QString&, bool) override {}
    void left(const QString&, const server::Peer&) override {}
    void refused(const platform::Refusal&) override {}
    void dropped(const QString&, const server::Peer&, platform::DropReason) override {}
    void userJoined(const QString&) override {}
    void userLeft(const QString&) override {}
    int connections = 0;
};

// Connects `count` clients and waits until the parent closes `hold`.
void holdClients(quint16 port, int count, int hold) {
    std::vector<int> fds;
    for (int i = 0; i < count; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(0x7f000002u + quint32(i / 20000));
        ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A failed connect ends the loop but keeps the clients made so far; measure() then waits
        // out its limit and prints the lower accepted count.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            std::perror("connect");
            break;
        }
        fds.push_back(fd);
    }
    char byte;
    // Nothing is written to the pipe: read() blocks until the parent's end closes and then gives
    // 0. The child must have closed its own copy of the write end first, or this would never
    // return.
    while (::read(hold, &byte, 1) > 0) {
    }
    // Ends the child without running the destructors and exit handlers of the Qt objects that fork
    // copied, and keeps it from going on into the parent's measurement.
    _exit(0);
}

double measure(int count) {
    QuietConsole console;
    server::ChatService service(&console, QStringLiteral("Chat Server"));
    // Port 0 lets the system choose a free port, which can be read back only once the server
    // listens.
    service.server.setPort(0);
    service.server.StartListening();
    const quint16 port = service.sockets.LocalPort(0);
    int hold[2];
    if (::pipe(hold) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        ::close(hold[1]);
        holdClients(port, count, hold[0]);
    }
    ::close(hold[0]);
    QElapsedTimer limit;
    limit.start();
    // Connections are accepted while events are processed, so the wait has to run the event loop.
    // After 60 seconds the measurement goes ahead with however many came.
    while (console.connections < count && limit.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    const int rounds = 20000;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < rounds; ++i) service.sockets.dispatchPending();
    // Nanoseconds to microseconds, then per pass: 40,000,000 ns over 20000 rounds is 2 us.
    const double micros = double(clock.nsecsElapsed()) / 1000.0 / rounds;
    std::printf("%6d idle connections (%d accepted): %.2f us per pass\n", count,
                console.connections, micros);
    ::close(hold[1]);
    // Comes after the pipe is closed, since the child exits only then; the other order would wait
    // forever.
    waitpid(child, nullptr, 0);
    return micros;
}

}  // namespace

int main(int argc, char** argv) {
    platform::raiseDescriptorLimit();
    // Qt reads this when the application object is made, so it has to be set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {100, 1000, 10000};
    for (const int n : counts) measure(n);
    return 0;
}
