// The tests' own chat client: a send that cannot complete fails the test that
// made it, with the count sent, instead of stopping halfway unseen.
#include "support/loopbackclient.h"

#include <arpa/inet.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Listens on a port of loopback and never accepts: the kernel takes a
// connection and fills its buffers, then nothing reads.
struct DeafListener {
    DeafListener() {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::listen(fd, 1) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
            port = ntohs(addr.sin_port);
    }
    ~DeafListener() { ::close(fd); }
    int fd = -1;
    quint16 port = 0;
};

TEST(LoopbackClient, ASendThatFindsNoRoomFailsTheTestWithTheCountSent) {
    DeafListener deaf;
    ASSERT_NE(deaf.port, 0);
    testsupport::LoopbackClient client(deaf.port);
    ASSERT_TRUE(client.isOpen());
    client.setSendTimeout(300);
    const QByteArray bytes(16 * 1024 * 1024, 'x');
    EXPECT_NONFATAL_FAILURE(client.send(bytes), " of 16777216 bytes; the rest found no room");
}

}  // namespace
