// The parts of Avahi's D-Bus API (avahi-daemon's org.freedesktop.Avahi.*
// interfaces) that the announcer and the browser use, named once.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace discovery::avahi {

inline const QString kService = QStringLiteral("org.freedesktop.Avahi");
inline const QString kServerPath = QStringLiteral("/");
inline const QString kServer = QStringLiteral("org.freedesktop.Avahi.Server");
inline const QString kEntryGroup = QStringLiteral("org.freedesktop.Avahi.EntryGroup");
inline const QString kServiceBrowser = QStringLiteral("org.freedesktop.Avahi.ServiceBrowser");

// The error AddService gives when this Avahi already publishes the name.
inline const QString kCollisionError = QStringLiteral("org.freedesktop.Avahi.CollisionError");

// The DNS-SD service type of a Parlomine server.
inline const QString kServiceType = QStringLiteral("_parlomine._tcp");

// AVAHI_IF_UNSPEC and AVAHI_PROTO_UNSPEC: every interface, every family.
constexpr int kAnyInterface = -1;
constexpr int kAnyProtocol = -1;
// AVAHI_PROTO_INET, AVAHI_PROTO_INET6.
constexpr int kIPv4 = 0;
constexpr int kIPv6 = 1;

// AvahiServerState: the daemon publishes only while it is running; it leaves
// that state (registering, collision) when its host name must change, and
// every group has to be registered again when it comes back.
enum ServerState {
    kServerInvalid = 0,
    kServerRegistering = 1,
    kServerRunning = 2,
    kServerCollision = 3,
    kServerFailure = 4
};

// AvahiEntryGroupState.
enum GroupState {
    kGroupUncommitted = 0,
    kGroupRegistering = 1,
    kGroupEstablished = 2,
    kGroupCollision = 3,
    kGroupFailure = 4
};

// A TXT record as Avahi takes and gives it: one byte array per string ("aay").
using TxtStrings = QList<QByteArray>;

}  // namespace discovery::avahi
