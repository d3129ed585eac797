// NetworkList: which peers the `allow` setting lets in.
#include "platform/sockets/networklist.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>

#include "support/namedrows.h"

namespace {

using testsupport::PrintTo;

// A peer as the listener reports it: IPv4 in its IPv6-mapped form.
platform::sockets::PeerAddress peer(const char* text) {
    // The IPv4 branch writes bytes 10 to 15 only, so the mapped form relies on PeerAddress
    // starting with zeros in bytes 0 to 9.
    platform::sockets::PeerAddress address;
    in_addr v4{};
    in6_addr v6{};
    if (inet_pton(AF_INET, text, &v4) == 1) {
        address.bytes[10] = address.bytes[11] = 0xff;
        std::memcpy(&address.bytes[12], &v4, 4);
    } else if (inet_pton(AF_INET6, text, &v6) == 1) {
        std::memcpy(address.bytes, &v6, 16);
    } else {
        // Marks the test failed but does not stop it; the fatal ASSERT macros cannot be used in a
        // function that returns a value.
        ADD_FAILURE() << "not an address: " << text;
    }
    return address;
}

struct Case {
    const char* name;
    QStringList networks;
    const char* address;
    bool allowed;
};

// Holds no state; it only ties Case to the parameterised test.
class Matching : public ::testing::TestWithParam<Case> {};

TEST_P(Matching, LetsInExactlyThePeersOfItsNetworks) {
    const Case& c = GetParam();
    const std::optional<platform::NetworkList> list = platform::NetworkList::parse(c.networks);
    // Must stay fatal: parse gives an empty optional for a refused list, and the next line
    // dereferences it.
    ASSERT_TRUE(list);
    EXPECT_EQ(list->contains(peer(c.address)), c.allowed);
}

INSTANTIATE_TEST_SUITE_P(
    NetworkList, Matching,
    ::testing::Values(
        Case{"EmptyListAllowsEveryone", {}, "203.0.113.9", true},
        Case{"InsideAnIPv4Network", {"192.168.1.0/24"}, "192.168.1.200", true},
        Case{"JustOutsideAnIPv4Network", {"192.168.1.0/24"}, "192.168.2.1", false},
        // A prefix that ends inside a byte: 10.0.0.0/9 is 10.0.0.0 to 10.127.255.255.
        Case{"LastAddressOfAnOddPrefix", {"10.0.0.0/9"}, "10.127.255.255", true},
        Case{"FirstAddressPastAnOddPrefix", {"10.0.0.0/9"}, "10.128.0.0", false},
        Case{"OneAddressWithoutPrefix", {"127.0.0.1"}, "127.0.0.1", true},
        Case{"TheAddressBesideIt", {"127.0.0.1"}, "127.0.0.2", false},
        Case{"AnyOfSeveral", {"10.0.0.0/8", "fd00::/8"}, "fd12:3456::1", true},
        Case{"IPv6OutsideIPv6Network", {"fd00::/8"}, "fe80::1", false},
        // An IPv4 network does not let in the IPv6 address that happens to
        // share its leading bytes, nor an IPv4 one any IPv6 network.
        Case{"IPv4NetworkAndAnIPv6Peer", {"0.0.0.0/0"}, "::1", false},
        Case{"EveryIPv4", {"0.0.0.0/0"}, "198.51.100.7", true},
        Case{"EveryAddress", {"::/0"}, "198.51.100.7", true},
        Case{"IPv4AsAMappedNetwork", {"::ffff:10.0.0.0/104"}, "10.9.8.7", true}),
    testsupport::RowName());

TEST(NetworkList, RefusesWhatIsNotANetworkAndSaysWhy) {
    const struct {
        const char* text;
        const char* reason;
    } bad[] = {
        {"office", "is not an IPv4 or IPv6 network"},
        {"10.0.0/8", "is not an IPv4 or IPv6 network"},
        {"10.0.0.0/", "prefix length that is not 0 to 32"},
        {"10.0.0.0/-1", "prefix length that is not 0 to 32"},
        {"10.0.0.0/+8", "prefix length that is not 0 to 32"},
        {"fd00::/129", "prefix length that is not 0 to 128"},
        {"10.0.0.1/8", "bits set past its prefix; the network is 10.0.0.0/8"},
        {"fd00::1/8", "the network is fd00::/8"},
        {"::1/0", "the network is ::/0"},
    };
    for (const auto& b : bad) {
        QString error;
        // A valid entry comes first, so the test also shows that one bad entry refuses the whole
        // list.
        EXPECT_FALSE(platform::NetworkList::parse({"10.0.0.0/8", b.text}, &error)) << b.text;
        // The message must open with the refused entry in quotes, which tells it from its valid
        // neighbour.
        EXPECT_TRUE(error.startsWith(QStringLiteral("\"%1\" ").arg(b.text))) << error.toStdString();
        EXPECT_TRUE(error.contains(b.reason)) << error.toStdString();
    }
}

}  // namespace
