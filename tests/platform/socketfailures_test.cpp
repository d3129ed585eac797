// The socket array when the system says no: epoll will not watch a socket,
// or the process is out of descriptors. Real sockets on loopback. epoll's
// refusals come from a stand-in for epoll_ctl below, since its real limits
// (fs.epoll.max_user_watches, kernel memory) belong to the whole machine.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <memory>
#include <vector>

#include "platform/sockets/socketarray.h"
#include "support/guards.h"
#include "support/logcapture.h"
#include "support/loopbackclient.h"
#include "support/waitfor.h"

namespace {

// The next epoll_ctl call with this operation fails; 0 for none.
int failNextEpoll = 0;

}  // namespace

// The program's calls bind to this definition, which hands every call to the
// C library's but the one a test asks to fail.
extern "C" int epoll_ctl(int epfd, int op, int fd, epoll_event* event) noexcept {
    using Real = int (*)(int, int, int, epoll_event*);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "epoll_ctl"));
    if (failNextEpoll != 0 && op == failNextEpoll) {
        failNextEpoll = 0;
        errno = op == EPOLL_CTL_ADD ? ENOSPC : ENOMEM;
        return -1;
    }
    return real(epfd, op, fd, event);
}

namespace {

using testsupport::LogCapture;
using testsupport::LoopbackClient;
using testsupport::waitFor;

// Takes every connection into the next socket, and closes what closes.
class Acceptor : public platform::SocketEvents {
public:
    void connectionRequest(int, qintptr requestId) override {
        ++requests;
        sockets->load(connected + 1);
        if (sockets->Accept(connected + 1, requestId)) ++connected;
    }
    void DataArrival(int, qint64) override {}
    void closeEvent(int index) override {
        closed.push_back(index);
        sockets->Close(index);
    }

    platform::SocketArray* sockets = nullptr;
    int requests = 0;
    int connected = 0;
    std::vector<int> closed;
};

// The largest buffer the kernel gives a TCP socket of one direction: the
// last of the three sizes in /proc/sys/net/ipv4/tcp_wmem or tcp_rmem. 0 when
// it cannot be read.
qint64 largestTcpBuffer(const char* name) {
    QFile file(QStringLiteral("/proc/sys/net/ipv4/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> sizes = file.readAll().simplified().split(' ');
    return sizes.size() == 3 ? sizes[2].toLongLong() : 0;
}

class SocketFailures : public ::testing::Test {
protected:
    void SetUp() override {
        events.sockets = &sockets;
        QString error;
        ASSERT_TRUE(sockets.Listen(0, &error)) << error.toStdString();
        port = sockets.LocalPort(0);
    }
    void TearDown() override { failNextEpoll = 0; }

    Acceptor events;
    platform::SocketArray sockets{&events};
    quint16 port = 0;
};

TEST_F(SocketFailures, SocketEpollWillNotWatchIsRefusedAndTheNextIsServed) {
    LogCapture log;
    failNextEpoll = EPOLL_CTL_ADD;
    LoopbackClient refused(port);
    ASSERT_TRUE(waitFor([&] { return refused.poll(); }));
    EXPECT_EQ(events.requests, 1);
    EXPECT_EQ(events.connected, 0);
    EXPECT_EQ(log.find("parlomine.sockets", "epoll_ctl(ADD) failed").size(), 1);

    LoopbackClient served(port);
    ASSERT_TRUE(waitFor([&] { return events.connected == 1; }));
    served.send("hello");
    testsupport::settle();
    EXPECT_FALSE(served.poll());
    EXPECT_EQ(sockets.GetData(1), "hello");
}

TEST_F(SocketFailures, PeerWhoseRestCannotBeWatchedForIsDropped) {
    LoopbackClient client(port);  // never reads
    ASSERT_TRUE(waitFor([&] { return events.connected == 1; }));
    LogCapture log;
    failNextEpoll = EPOLL_CTL_MOD;
    // Big sends go out at once, until the kernel's buffers are full and the
    // rest must wait to be watched for. The buffers grow as the kernel sees
    // fit, up to the largest sizes it allows a sending and a receiving TCP
    // socket: more than both together cannot fit.
    const qint64 room = largestTcpBuffer("tcp_wmem") + largestTcpBuffer("tcp_rmem");
    ASSERT_GT(room, 0);
    const QByteArray block(1024 * 1024, 'x');
    const qint64 blocks = room / block.size() + 2;
    for (qint64 i = 0; i < blocks && failNextEpoll != 0; ++i)
        ASSERT_TRUE(sockets.SendData(1, block));
    ASSERT_EQ(failNextEpoll, 0) << "the kernel took " << blocks << " MiB without a reader";
    ASSERT_TRUE(waitFor([&] { return !events.closed.empty(); }));
    EXPECT_EQ(events.closed, std::vector<int>{1});
    EXPECT_EQ(log.find("parlomine.sockets", "epoll_ctl(MOD) failed").size(), 1);
}

TEST_F(SocketFailures, OutOfDescriptorsRefusesTheConnectionAndSaysSo) {
    // The first refusal of a burst is a warning, the rest debug messages.
    LogCapture log("parlomine.sockets.debug=true");
    const testsupport::DescriptorLimitGuard limit;
    ASSERT_TRUE(limit.ok());
    rlimit tight = limit.saved();
    tight.rlim_cur = std::min<rlim_t>(tight.rlim_cur, 1024);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    // Every free descriptor taken but one, for the client's end.
    std::vector<int> taken;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
    const bool filled = !taken.empty();
    if (filled) {
        ::close(taken.back());
        taken.pop_back();
    }
    std::unique_ptr<LoopbackClient> client;
    if (filled) {
        client = std::make_unique<LoopbackClient>(port);
        // Handled here rather than in the event loop: with no descriptor
        // left, the loop's helpers and the sanitizers' runtime fail first.
        if (client->isOpen()) sockets.dispatchPending();
    }
    for (const int fd : taken) ::close(fd);
    setrlimit(RLIMIT_NOFILE, &limit.saved());

    ASSERT_TRUE(filled);
    ASSERT_TRUE(client->isOpen());
    EXPECT_TRUE(waitFor([&] { return client->poll(); }));
    EXPECT_EQ(events.requests, 0);
    EXPECT_EQ(log.find("parlomine.sockets", "out of descriptors").size(), 1);
}

}  // namespace
