// What parlomined's log says: where clients find it, and each connection,
// join, leave and refusal with the peer's address and port.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "configuredservice.h"
#include "support/loopbackclient.h"
#include "support/namedrows.h"

namespace {

using apptest::ConfiguredService;
using testsupport::LoopbackClient;
using testsupport::PrintTo;
using testsupport::waitFor;

// Whether a TCP connection to `address`:`port` (IPv4 or IPv6) is taken.
bool connects(const QString& address, quint16 port) {
    sockaddr_in6 six{};
    sockaddr_in four{};
    const QByteArray text = address.toLatin1();
    int fd = -1;
    bool ok = false;
    if (inet_pton(AF_INET, text.constData(), &four.sin_addr) == 1) {
        four.sin_family = AF_INET;
        four.sin_port = htons(port);
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ok = ::connect(fd, reinterpret_cast<sockaddr*>(&four), sizeof four) == 0;
    } else if (inet_pton(AF_INET6, text.constData(), &six.sin6_addr) == 1) {
        six.sin6_family = AF_INET6;
        six.sin6_port = htons(port);
        fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ok = ::connect(fd, reinterpret_cast<sockaddr*>(&six), sizeof six) == 0;
    }
    if (fd >= 0) ::close(fd);
    return ok;
}

struct Listening {
    const char* name;
    const char* listen;   // the setting
    const char* address;  // the address the line must give; "": any the clients can reach
};

class ServiceStart : public ::testing::TestWithParam<Listening> {};

// The first line names the file, the next gives the port and an address of
// the machine that a client can connect to there.
TEST_P(ServiceStart, SecondLineGivesThePortAndTheAddressClientsConnectTo) {
    const Listening& c = GetParam();
    ConfiguredService service(QByteArray("listen = ") + c.listen);
    ASSERT_TRUE(service.start()) << service.process.errors().toStdString();
    ASSERT_TRUE(waitFor([&] { return service.lines().size() >= 2; }));
    const QStringList lines = service.lines();
    EXPECT_TRUE(lines[0].contains(service.configPath())) << lines[0].toStdString();

    const QString start = QStringLiteral("listening on TCP port %1 ").arg(service.port);
    ASSERT_TRUE(lines[1].startsWith(start)) << lines[1].toStdString();
    static const QRegularExpression address("(?:\\(local IP |of )([0-9A-Fa-f.:]+)");
    const QRegularExpressionMatch m = address.match(lines[1], start.size());
    ASSERT_TRUE(m.hasMatch()) << lines[1].toStdString();
    const QString shown = m.captured(1);
    if (*c.address) EXPECT_EQ(shown, c.address);
    EXPECT_NE(shown, "0.0.0.0");
    EXPECT_NE(shown, "::");
    EXPECT_TRUE(connects(shown, service.port)) << lines[1].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Service, ServiceStart,
                         ::testing::Values(Listening{"EveryAddress", "", ""},
                                           Listening{"OneAddress", "127.0.0.2", "127.0.0.2"}),
                         testsupport::RowName());

// Who came, who joined, who left and who was turned away, each with the
// peer's address and port: a user, a connection that never joins, and one
// over max_per_address.
TEST(ServiceLog, NamesEachConnectionJoinLeaveAndRefusalWithItsPeer) {
    ConfiguredService service("max_per_address = 2");
    ASSERT_TRUE(service.start()) << service.process.errors().toStdString();
    auto ann = std::make_unique<LoopbackClient>(service.port);
    ann->join("Ann");
    ASSERT_TRUE(ann->waitForMessages(2));
    auto nameless = std::make_unique<LoopbackClient>(service.port);
    ASSERT_TRUE(
        waitFor([&] { return service.lines().join('\n').count(" connected.") == 2; }, 10000));
    LoopbackClient third(service.port);
    EXPECT_TRUE(third.waitForClose());
    ASSERT_TRUE(
        service.logs("refused a connection from 127.0.0.1: it has 2 already, the most "
                     "one address may have"))
        << service.process.errors().toStdString();

    static const QRegularExpression joinedLine(
        "^\"Ann\" \\(127\\.0\\.0\\.1:(\\d+)\\) has joined the room\\.$");
    QString annPeer;
    for (const QString& line : service.lines())
        if (const auto m = joinedLine.match(line); m.hasMatch())
            annPeer = "127.0.0.1:" + m.captured(1);
    ASSERT_FALSE(annPeer.isEmpty()) << service.process.errors().toStdString();
    QString namelessPeer;
    for (const QString& line : service.lines())
        if (line.endsWith(" connected.") && !line.startsWith(annPeer))
            namelessPeer = line.section(' ', 0, 0);
    EXPECT_TRUE(service.lines().contains(annPeer + " connected."));
    // The refused one is not counted as connected.
    EXPECT_EQ(service.lines().filter(" connected.").size(), 2)
        << service.process.errors().toStdString();

    nameless.reset();
    ann.reset();
    ASSERT_TRUE(service.logs("\"Ann\" (" + annPeer + ") has left the room."))
        << service.process.errors().toStdString();
    ASSERT_FALSE(namelessPeer.isEmpty());
    const QStringList namelessLeft = service.lines().filter("(" + namelessPeer + ")");
    ASSERT_EQ(namelessLeft.size(), 1) << service.process.errors().toStdString();
    EXPECT_TRUE(namelessLeft[0].contains("left")) << namelessLeft[0].toStdString();
    service.process.signal(SIGTERM);
    EXPECT_EQ(service.process.waitFinished(), 0);
}

}  // namespace
