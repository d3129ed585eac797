/*
 * Turns CIDR texts into 16-byte bases with prefix lengths, then tests peers' bytes against them.
 * Parsing maps IPv4 into the IPv6 form and adds 96 to its prefix, so one comparison serves both
 * families. The first bad entry ends parsing with no list at all, which callers must keep apart
 * from an empty list, since that admits everyone.
 */
#include "platform/sockets/networklist.h"

#include <arpa/inet.h>

#include <cstring>

namespace platform {

namespace {

// 96 bits of ::ffff: stand before an IPv4 address in its mapped form.
constexpr int kMappedPrefix = 96;

}  // namespace

std::optional<NetworkList> NetworkList::parse(const QStringList& networks, QString* error) {
    NetworkList list;
    for (const QString& text : networks) {
        const auto fail = [&](const QString& why) {
            if (error) *error = '"' + text + "\" " + why;
            return std::nullopt;
        };
        const qsizetype slash = text.indexOf('/');
        // Without a slash, indexOf gives -1 and left(-1) the whole text, so a bare address keeps
        // its full width as prefix.
        const QByteArray address = text.left(slash).toLatin1();
        Network network;
        int width = 0;
        in_addr v4{};
        in6_addr v6{};
        if (inet_pton(AF_INET, address.constData(), &v4) == 1) {
            network.base.bytes[10] = network.base.bytes[11] = 0xff;
            std::memcpy(&network.base.bytes[12], &v4, 4);
            width = 32;
        } else if (inet_pton(AF_INET6, address.constData(), &v6) == 1) {
            std::memcpy(network.base.bytes, &v6, 16);
            width = 128;
        } else {
            return fail("is not an IPv4 or IPv6 network such as 192.168.1.0/24 or fd00::/8.");
        }
        int prefix = width;
        if (slash >= 0) {
            const QString digits = text.mid(slash + 1);
            bool ok = !digits.isEmpty();
            // Digits only, since toInt would also take a sign; a number too large for int makes
            // toInt clear ok.
            for (const QChar c : digits) ok = ok && c >= u'0' && c <= u'9';
            prefix = ok ? digits.toInt(&ok) : -1;
            if (!ok || prefix > width)
                return fail(QStringLiteral("has a prefix length that is not 0 to %1.").arg(width));
        }
        network.prefix = width == 32 ? kMappedPrefix + prefix : prefix;
        sockets::PeerAddress masked = network.base;
        for (int bit = network.prefix; bit < 128; ++bit)
            masked.bytes[bit / 8] &= quint8(~(0x80 >> (bit % 8)));
        if (std::memcmp(masked.bytes, network.base.bytes, 16) != 0) {
            // "10.1.2.3/8": most likely 10.0.0.0/8 was meant, but a typing
            // error in an allow list is not for the program to guess at.
            return fail(QStringLiteral("has bits set past its prefix; the network is %1/%2.")
                            .arg(width == 32 || !sockets::addressText(masked).isEmpty()
                                     ? sockets::addressText(masked)
                                     : QStringLiteral("::"))
                            .arg(prefix));
        }
        list.networks_.push_back(network);
    }
    return list;
}

bool NetworkList::contains(const sockets::PeerAddress& address) const {
    if (networks_.empty()) return true;
    for (const Network& n : networks_) {
        const int whole = n.prefix / 8;
        if (std::memcmp(n.base.bytes, address.bytes, std::size_t(whole)) != 0) continue;
        const int rest = n.prefix % 8;
        if (rest) {
            const quint8 mask = quint8(0xff << (8 - rest));
            if ((n.base.bytes[whole] & mask) != (address.bytes[whole] & mask)) continue;
        }
        return true;
    }
    return false;
}

}  // namespace platform
