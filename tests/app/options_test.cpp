// The command lines of the chat client and the gallery, tried on the built
// programs: the client's connection options against a listener of the
// test's own, and the bad values both programs refuse.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTemporaryDir>

#include "programs.h"
#include "support/namedrows.h"
#include "support/waitfor.h"

namespace {

using testsupport::PrintTo;

// A TCP listener on 127.0.0.1 that takes one connection and reads from it.
class Listener {
public:
    Listener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
            return;
        }
        port = ntohs(addr.sin_port);
    }
    ~Listener() {
        if (peer_ >= 0) ::close(peer_);
        if (fd_ >= 0) ::close(fd_);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Accepts the connection if it has come and reads what has arrived.
    const QByteArray& poll() {
        if (peer_ < 0 && fd_ >= 0)
            peer_ = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        char buffer[4096];
        for (ssize_t n; peer_ >= 0 && (n = ::recv(peer_, buffer, sizeof buffer, 0)) > 0;)
            received_.append(buffer, n);
        return received_;
    }

    quint16 port = 0;

private:
    int fd_ = -1;
    int peer_ = -1;
    QByteArray received_;
};

struct ConnectCase {
    const char* name;
    QStringList arguments;  // besides the port and the platform
    QByteArray join;        // what the listener must receive
};

class ClientOptions : public ::testing::TestWithParam<ConnectCase> {};

TEST_P(ClientOptions, ConnectJoinsTheGivenServerUnderTheGivenName) {
    Listener server;
    ASSERT_NE(server.port, 0);
    apptest::Running client(PARLOMINE_CLIENT_BINARY, QStringList{"-platform", "offscreen", "--port",
                                                                 QString::number(server.port)} +
                                                         GetParam().arguments);
    ASSERT_TRUE(client.started);
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return server.poll().contains(GetParam().join) || !client.running(); }, 20000))
        << server.poll().toStdString();
    EXPECT_EQ(server.poll(), GetParam().join);
    EXPECT_TRUE(client.running()) << client.process.readAllStandardError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(ClientCommandLine, ClientOptions,
                         ::testing::Values(ConnectCase{"HostPortAndName",
                                                       {"--host", "127.0.0.1", "--name", "Ann",
                                                        "--connect"},
                                                       "CON\x02"
                                                       "Ann\x04"},
                                           // Without --host the client asks for this machine.
                                           ConnectCase{"DefaultHost",
                                                       {"--name=Bob", "--connect"},
                                                       "CON\x02"
                                                       "Bob\x04"}),
                         testsupport::RowName());

struct BadCase {
    const char* name;
    const char* program;
    QStringList arguments;
    const char* message;
};

class BadValues : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadValues, SayWhatIsWrongOnStderrAndExitWithStatus2) {
    const BadCase& c = GetParam();
    const apptest::Finished run = apptest::runToEnd(c.program, c.arguments);
    EXPECT_EQ(run.status, 2) << run.err.toStdString();
    const QString program = QFileInfo(c.program).fileName();
    EXPECT_TRUE(run.err.startsWith(program + ": ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Programs, BadValues,
    ::testing::Values(
        BadCase{"ClientPortZero", PARLOMINE_CLIENT_BINARY, {"--port", "0"}, "\"0\" is not a port"},
        BadCase{"ClientPortTooHigh",
                PARLOMINE_CLIENT_BINARY,
                {"--port=65536"},
                "\"65536\" is not a port"},
        BadCase{"ClientUnknownOption", PARLOMINE_CLIENT_BINARY, {"--bogus"}, "Unknown option"},
        BadCase{
            "GalleryModeTooHigh", PARLOMINE_GALLERY_BINARY, {"--mode", "6"}, "\"6\" is not a mode"},
        BadCase{
            "GalleryModeNegative", PARLOMINE_GALLERY_BINARY, {"--mode=-1"}, "\"-1\" is not a mode"},
        BadCase{"GalleryModeNotANumber",
                PARLOMINE_GALLERY_BINARY,
                {"--mode", "files"},
                "\"files\" is not a mode"},
        BadCase{"GalleryPathMissing",
                PARLOMINE_GALLERY_BINARY,
                {"--path", "/nonexistent/parlomine-test"},
                "\"/nonexistent/parlomine-test\" is not a folder"}),
    testsupport::RowName());

}  // namespace

// TODO currently untested: that the gallery opens in the --mode and --path it
// is given (its window shows them only on a screen; the modes themselves are
// tested in tests/gallery), and that the client without --connect stays
// unconnected.
