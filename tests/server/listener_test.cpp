// The listener on every address (IPv6 and IPv4) and the addresses the server
// reports: peers, and the machine's own.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/sockets/addresses.h"
#include "server/rawpeer.h"
#include "support/serveraccess.h"
#include "support/serverfixture.h"

using testsupport::RawPeer;
using testsupport::ServerFixture;
using testsupport::waitFor;

namespace {

// Whether this machine can talk IPv6 on its loopback at all.
bool machineHasIPv6() {
    const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in6 addr{};
    addr.sin6_family = AF_INET6;
    addr.sin6_addr = in6addr_loopback;
    // The port stays 0 from the zeroed struct, so the kernel picks a free one and a busy port
    // cannot fail the check. A socket alone proves too little: it can open where ::1 is not
    // configured, and only the bind shows that.
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

using Listener = ServerFixture;

TEST_F(Listener, TakesIPv6AndIPv4ClientsAndShowsEachAddressPlainly) {
    if (!machineHasIPv6()) GTEST_SKIP() << "no IPv6 on this machine";
    RawPeer six("::1", port);
    ASSERT_TRUE(six.isOpen()) << "the listener does not take IPv6";
    // Accepting happens in the server's event loop, which waitFor lets run, so the client record
    // is read only after the connection is logged.
    ASSERT_TRUE(waitFor([&] { return console.log.contains("system 800000 > ::1 connected!"); }));
    EXPECT_EQ(ChatServerAccess::clients(service.server)[1].RemoteIP, "::1");
    // An IPv4 client of the same socket reads as dotted IPv4, not ::ffff:127.0.0.1.
    RawPeer four("127.0.0.1", port);
    ASSERT_TRUE(four.isOpen());
    // The first peer is still open and holds index 1, so the second takes index 2. The bound
    // reaching 2 shows that its slot exists before it is read.
    ASSERT_TRUE(waitFor([&] { return service.server.ClientsUpperBound() == 2; }));
    EXPECT_EQ(ChatServerAccess::clients(service.server)[2].RemoteIP, "127.0.0.1");
    EXPECT_EQ(console.log.last(), "system 800000 > 127.0.0.1 connected!");
    EXPECT_EQ(service.sockets.RemoteHostIP(2), "127.0.0.1");
}

// An interface list built by hand: name, flags and IPv4 address per entry.
struct Interface {
    const char* name;
    unsigned flags;
    const char* address;
};

// Owns a linked list shaped like the one getifaddrs returns. Both vectors get their full size up
// front and never grow, so the pointers between their elements stay valid as long as the object
// lives.
class InterfaceList {
public:
    explicit InterfaceList(std::vector<Interface> list)
        : addresses_(list.size()), nodes_(list.size()) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            addresses_[i].sin_family = AF_INET;
            inet_pton(AF_INET, list[i].address, &addresses_[i].sin_addr);
            // Only the pointer is kept, so the name must outlive the list; the tests pass string
            // literals.
            nodes_[i].ifa_name = const_cast<char*>(list[i].name);
            nodes_[i].ifa_flags = list[i].flags;
            nodes_[i].ifa_addr = reinterpret_cast<sockaddr*>(&addresses_[i]);
            nodes_[i].ifa_next = i + 1 < list.size() ? &nodes_[i + 1] : nullptr;
        }
    }
    // Null for an empty list. The temporaries in the tests last until the end of the full
    // expression, which covers the call that walks the nodes.
    const ifaddrs* head() const { return nodes_.empty() ? nullptr : &nodes_[0]; }

private:
    std::vector<sockaddr_in> addresses_;
    std::vector<ifaddrs> nodes_;
};

TEST(LocalAddress, IsTheFirstNonLoopbackIPv4OfAnInterfaceThatIsUp) {
    constexpr unsigned up = IFF_UP | IFF_RUNNING;
    // lo is passed over as loopback and eth0 for its flags of 0; wlan0 and eth1 both qualify, and
    // the earlier one wins.
    EXPECT_EQ(platform::sockets::localAddress(InterfaceList({{"lo", up | IFF_LOOPBACK, "127.0.0.1"},
                                                             {"eth0", 0, "10.0.0.5"},  // down
                                                             {"wlan0", up, "192.168.1.7"},
                                                             {"eth1", up, "172.16.0.2"}})
                                                  .head()),
              "192.168.1.7");
    EXPECT_EQ(platform::sockets::localAddress(
                  InterfaceList({{"lo", up | IFF_LOOPBACK, "127.0.0.1"}, {"eth0", 0, "10.0.0.5"}})
                      .head()),
              "127.0.0.1");
    // With no entries at all the answer is still the loopback address, so it does not depend on a
    // lo entry.
    EXPECT_EQ(platform::sockets::localAddress(nullptr), "127.0.0.1");
}

}  // namespace
