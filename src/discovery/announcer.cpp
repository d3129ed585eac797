/*
 * Publishes one service through Avahi by a chain of asynchronous D-Bus calls: ask for the server's
 * state, create an entry group, add the service, commit, then wait for the signal that the group
 * is established. State signals, and Avahi's coming and going on the bus, take the chain up again
 * at the step needed. `wanted_` says whether an announcement is asked for. `generation_` is copied
 * when a call is sent and compared when its reply arrives, which exposes replies meant for a group
 * given up since. Nothing here blocks, so replies are handled only while the event loop runs.
 */
#include "discovery/announcer.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>

#include "discovery/avahiapi.h"
#include "discovery/discoverylog.h"
#include "discovery/txtrecord.h"

namespace discovery {

Announcer::Announcer(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(bus) {
    // addService passes the TXT strings inside a QVariant, and QtDBus can marshal the type only
    // once it is registered.
    qDBusRegisterMetaType<avahi::TxtStrings>();
}

Announcer::~Announcer() {
    withdraw();
}

void Announcer::announce(const QString& name, quint16 port, const QMap<QString, QString>& txt) {
    // While an announcement stands, a second call is ignored, even with another name or port.
    if (wanted_) return;
    wanted_ = true;
    name_ = name;
    port_ = port;
    txt_ = txt;
    if (!bus_.isConnected()) {
        warnOnce(QStringLiteral("not announced on the LAN: no D-Bus system bus (%1).")
                     .arg(bus_.lastError().message()));
        return;
    }
    // Subscribed before any call, so that no state change can come between
    // a call and its reply unseen. The group's path is Avahi's to choose, so
    // group signals are taken from every path and sorted by groupStateChanged;
    // a new group says nothing until it is committed, by which time its path
    // is known.
    bus_.connect(avahi::kService, avahi::kServerPath, avahi::kServer, "StateChanged", this,
                 SLOT(serverStateChanged(int, QString)));
    bus_.connect(avahi::kService, QString(), avahi::kEntryGroup, "StateChanged", this,
                 SLOT(groupStateChanged(QDBusMessage)));
    watcher_ = new QDBusServiceWatcher(avahi::kService, bus_,
                                       QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString& oldOwner, const QString& newOwner) {
                // A stop gives only an old owner, a start only a new one. When one daemon replaces
                // another directly both are set, so the old group is forgotten first and the new
                // daemon asked afterwards.
                if (!oldOwner.isEmpty()) {
                    // Avahi went, and its groups with it.
                    ++generation_;
                    // No Free is sent: the daemon that held the group is gone.
                    groupPath_.clear();
                    groupRequested_ = false;
                    established_ = false;
                    warnOnce(QStringLiteral(
                        "the Avahi daemon has stopped: the server will be announced again "
                        "when it is back."));
                }
                if (!newOwner.isEmpty()) askServerState();
            });
    // The watcher reports changes only, so an Avahi already on the bus has to be asked.
    askServerState();
}

void Announcer::withdraw() {
    if (!wanted_) return;
    // Cleared first, so that replies still due find nothing wanted. A second withdraw, such as the
    // destructor's, does nothing.
    wanted_ = false;
    dropGroup();
}

void Announcer::dropGroup() {
    // Raised even while there is no group yet: a reply to EntryGroupNew still on its way is then
    // out of date, and createGroup's handler frees the group it brings.
    ++generation_;
    if (!groupPath_.isEmpty()) freeGroup(groupPath_);
    groupPath_.clear();
    groupRequested_ = false;
    established_ = false;
}

void Announcer::freeGroup(const QString& path) {
    // No answer is awaited: a group Avahi cannot free is gone already.
    bus_.send(QDBusMessage::createMethodCall(avahi::kService, path, avahi::kEntryGroup, "Free"));
}

void Announcer::askServerState() {
    whenDone(callServer("GetState"), [this](const QDBusMessage& reply) {
        onServerState(reply.arguments().value(0).toInt());
    });
}

void Announcer::serverStateChanged(int state, const QString&) {
    if (wanted_) onServerState(state);
}

void Announcer::onServerState(int state) {
    switch (state) {
        case avahi::kServerRunning:
            // Without a group one is created, and its reply goes on to add the service. A group
            // that is there but not established, as after a reset, only needs the service added
            // again.
            if (groupPath_.isEmpty()) {
                createGroup();
            } else if (!established_) {
                addService();
            }
            break;
        case avahi::kServerRegistering:
        case avahi::kServerCollision:
            // Avahi is choosing its host name again; what was published goes
            // with the old one. Empty the group and fill it once it runs again.
            if (!groupPath_.isEmpty()) {
                established_ = false;
                // Replies to calls made before the reset no longer count; a late AddService reply
                // would otherwise commit a group that has been emptied.
                ++generation_;
                callGroup("Reset");
            }
            break;
        case avahi::kServerFailure:
            warnOnce(QStringLiteral("not announced on the LAN: the Avahi daemon has failed."));
            break;
        default:
            break;
    }
}

void Announcer::createGroup() {
    // The running state can be reported by both the GetState reply and a signal; the second report
    // must not ask for another group.
    if (groupRequested_) return;
    groupRequested_ = true;
    const quint64 generation = generation_;
    // whenDone would drop an outdated reply, but here such a reply names a group that has to be
    // freed, so the watcher is handled by hand.
    auto* watcher = new QDBusPendingCallWatcher(callServer("EntryGroupNew"), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        // If the call went out at generation 3 and withdraw has raised it to 4, the reply is not
        // current and its group is freed.
        const bool current = wanted_ && generation == generation_;
        if (reply.type() == QDBusMessage::ErrorMessage) {
            if (current) reportError(reply);
            return;
        }
        const QString path = reply.arguments().value(0).value<QDBusObjectPath>().path();
        if (!current) {
            // Withdrawn while Avahi made it: nothing must stay behind.
            freeGroup(path);
            return;
        }
        groupRequested_ = false;
        groupPath_ = path;
        if (!groupPath_.isEmpty()) addService();
    });
}

void Announcer::addService() {
    // The C++ types make up the D-Bus signature, so the unsigned 0u and the quint16 matter: a
    // plain int in their place would not match Avahi's method.
    const QVariantList arguments = {
        avahi::kAnyInterface,
        avahi::kAnyProtocol,
        0u,  // flags
        name_,
        avahi::kServiceType,
        QString(),  // domain: Avahi's own (local)
        QString(),  // host: this machine's own name
        QVariant::fromValue<quint16>(port_),
        QVariant::fromValue(encodeTxt(txt_)),
    };
    const quint64 generation = generation_;
    // Handled without whenDone because a collision error must lead to another name, where whenDone
    // would only report it.
    auto* watcher = new QDBusPendingCallWatcher(callGroup("AddService", arguments), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (!wanted_ || generation != generation_) return;
        const QDBusMessage reply = watcher->reply();
        if (reply.type() == QDBusMessage::ErrorMessage) {
            if (reply.errorName() == avahi::kCollisionError) return takeAlternativeName();
            return warnOnce(QStringLiteral("not announced on the LAN as \"%1\": %2")
                                .arg(name_, reply.errorMessage()));
        }
        // Success needs no action here, as the outcome arrives in groupStateChanged; whenDone
        // still reports an error.
        whenDone(callGroup("Commit"), [](const QDBusMessage&) {});
    });
}

void Announcer::groupStateChanged(const QDBusMessage& message) {
    if (!wanted_ || groupPath_.isEmpty() || message.path() != groupPath_) return;
    const int state = message.arguments().value(0).toInt();
    switch (state) {
        case avahi::kGroupEstablished:
            // A repeated signal neither logs nor emits again until the group has been given up,
            // reset or has failed.
            if (established_) break;
            established_ = true;
            inform(QStringLiteral("announced on the LAN as \"%1\" (%2, port %3).")
                       .arg(name_, avahi::kServiceType)
                       .arg(port_));
            emit established(name_);
            break;
        case avahi::kGroupCollision:
            established_ = false;
            takeAlternativeName();
            break;
        case avahi::kGroupFailure:
            established_ = false;
            warnOnce(QStringLiteral("not announced on the LAN as \"%1\": %2")
                         .arg(name_, message.arguments().value(1).toString()));
            break;
        default:
            break;
    }
}

void Announcer::takeAlternativeName() {
    whenDone(callServer("GetAlternativeServiceName", {name_}), [this](const QDBusMessage& reply) {
        const QString taken = name_;
        // The new name replaces the refused one, so a further collision asks for an alternative to
        // the latest name and the search moves on.
        name_ = reply.arguments().value(0).toString();
        qCInfo(lanLog).noquote() << QStringLiteral(
                                        "the name \"%1\" is taken on the LAN; trying \"%2\".")
                                        .arg(taken, name_);
        // The group still holds the refused service: empty it first. Avahi
        // answers one client's calls in order, so the reset is done before
        // the service is added again.
        whenDone(callGroup("Reset"), [this](const QDBusMessage&) { addService(); });
    });
}

void Announcer::whenDone(const QDBusPendingCall& call,
                         std::function<void(const QDBusMessage& reply)> then) {
    const quint64 generation = generation_;
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, generation, then = std::move(then)] {
                watcher->deleteLater();
                // Errors are dropped along with results when the call is out of date, so a
                // withdrawn announcement logs nothing more.
                if (!wanted_ || generation != generation_) return;
                const QDBusMessage reply = watcher->reply();
                if (reply.type() != QDBusMessage::ErrorMessage) return then(reply);
                reportError(reply);
            });
}

void Announcer::reportError(const QDBusMessage& reply) {
    const QString error = reply.errorName();
    if (error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
        // Lets createGroup ask again when Avahi appears; with the flag still set it would return
        // at once.
        groupRequested_ = false;
        warnOnce(QStringLiteral(
            "not announced on the LAN yet: the Avahi daemon is not running; the server will be "
            "announced when it starts."));
        return;
    }
    warnOnce(QStringLiteral("not announced on the LAN: Avahi answered %1 (%2).")
                 .arg(error, reply.errorMessage()));
}

QDBusPendingCall Announcer::callServer(const QString& method, const QVariantList& arguments) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(avahi::kService, avahi::kServerPath, avahi::kServer, method);
    call.setArguments(arguments);
    return bus_.asyncCall(call);
}

QDBusPendingCall Announcer::callGroup(const QString& method, const QVariantList& arguments) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(avahi::kService, groupPath_, avahi::kEntryGroup, method);
    call.setArguments(arguments);
    return bus_.asyncCall(call);
}

void Announcer::warnOnce(const QString& text) {
    // Only the latest report is remembered: problems A, A, B, A are logged as A, B, A.
    if (text == lastReport_) return;
    lastReport_ = text;
    qCWarning(lanLog).noquote() << text;
}

void Announcer::inform(const QString& text) {
    // Replaces the remembered warning, so a problem that returns after a success is logged again.
    lastReport_ = text;
    qCInfo(lanLog).noquote() << text;
}

}  // namespace discovery
