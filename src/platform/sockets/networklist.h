// NetworkList: the networks connections may come from (the `allow` setting),
// IPv4 and IPv6 in CIDR form, matched against a peer's address.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/sockets/addresses.h"

namespace platform {

class NetworkList {
public:
    // Every address: an empty list.
    NetworkList() = default;

    // Reads "10.0.0.0/8", "192.168.1.7" (one address), "fd00::/8",
    // "::ffff:10.0.0.0/104"; an address with bits set past its prefix
    // ("10.1.2.3/8") is refused as a likely typing error. std::nullopt with
    // the reason in `error` for the first network that is not one.
    static std::optional<NetworkList> parse(const QStringList& networks, QString* error = nullptr);

    bool allowsEveryone() const { return networks_.empty(); }
    // Whether `address` is in one of the networks (every address when the
    // list is empty). An IPv4 peer on the dual-stack listener comes as an
    // IPv4-mapped IPv6 address: it matches the IPv4 networks as itself.
    bool contains(const sockets::PeerAddress& address) const;

private:
    struct Network {
        sockets::PeerAddress base;  // IPv4 in its mapped form, as peers come
        int prefix = 0;             // bits of `base` that must match, 0 to 128
    };
    std::vector<Network> networks_;
};

}  // namespace platform
