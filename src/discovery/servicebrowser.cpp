/*
 * Turns Avahi's D-Bus signals into the list that servers() gives out. start() leads through
 * askServerState() to createBrowser() once the daemon is running; an ItemNew then enters a
 * sighting without a result in found_, and resolve() fills it in. Replies come later, through the
 * event loop, so each call remembers generation_ and its reply is dropped if forgetAll() has
 * raised that number in the meantime.
 */
#include "discovery/servicebrowser.h"

#include <net/if.h>

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>

#include "discovery/avahiapi.h"
#include "discovery/discoverylog.h"
#include "discovery/txtrecord.h"

namespace discovery {

namespace {

// Signals kept while the browser's path is not known yet. Avahi sends a
// browser's first results as soon as it exists; more than this many before
// the reply comes means something else is wrong, and memory stays bounded.
constexpr qsizetype kMaxEarlySignals = 1024;

// "fe80::1%eth0": a link-local IPv6 address is reachable only through its
// interface.
QString withInterface(const QString& address, int interfaceIndex) {
    if (!address.startsWith(QLatin1String("fe80:"), Qt::CaseInsensitive)) return address;
    char name[IF_NAMESIZE] = {};
    // An index that no longer belongs to an interface, as when an adapter was unplugged after the
    // sighting, gives null here, and the address goes out without a suffix.
    if (!if_indextoname(unsigned(interfaceIndex), name)) return address;
    return address + '%' + QString::fromLocal8Bit(name);
}

// found_ is sorted by this key, so the name must come first for servers() to be in name order; the
// domain after it keeps equal names in two domains apart.
QString keyOf(const QString& name, const QString& domain) {
    return name + QLatin1Char('\n') + domain;
}

}  // namespace

ServiceBrowser::ServiceBrowser(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(bus) {
    qDBusRegisterMetaType<avahi::TxtStrings>();
}

ServiceBrowser::~ServiceBrowser() {
    // The path is empty when no browser was granted or when forgetAll() dropped it together with
    // its daemon. send() does not wait for an answer, so destruction is not held up by the bus.
    if (!browserPath_.isEmpty()) {
        bus_.send(QDBusMessage::createMethodCall(avahi::kService, browserPath_,
                                                 avahi::kServiceBrowser, "Free"));
    }
}

void ServiceBrowser::start() {
    // watcher_ doubles as the mark of having started: a second call would connect the slots twice
    // and handle each signal twice. Without a bus it stays null, so a later call checks again.
    if (watcher_ || !bus_.isConnected()) {
        if (!bus_.isConnected()) qCDebug(lanLog) << "no system bus: servers are not browsed";
        return;
    }
    // Subscribed first, from every path: Avahi may send a browser's signals
    // before the reply to ServiceBrowserNew has told us its path.
    bus_.connect(avahi::kService, avahi::kServerPath, avahi::kServer, "StateChanged", this,
                 SLOT(serverStateChanged(int, QString)));
    // Signals of other browsers on this connection can arrive too, which is why the path is
    // compared before handle() is called.
    for (const char* member : {"ItemNew", "ItemRemove", "Failure"}) {
        bus_.connect(avahi::kService, QString(), avahi::kServiceBrowser, member, this,
                     SLOT(browserSignal(QDBusMessage)));
    }
    watcher_ = new QDBusServiceWatcher(avahi::kService, bus_,
                                       QDBusServiceWatcher::WatchForOwnerChange, this);
    // A start has an empty old owner and a stop an empty new one. A direct handover has both, so
    // the old list must be dropped before the new owner is asked.
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString& oldOwner, const QString& newOwner) {
                if (!oldOwner.isEmpty()) forgetAll();  // its browser went with it
                if (!newOwner.isEmpty()) askServerState();
            });
    // StateChanged reports changes only; a daemon that is already running has to be asked.
    askServerState();
}

// Takes one resolved sighting per server and leaves out servers that have none. The first one
// resolved holds unless it is IPv6 and an IPv4 one follows: with IPv6 on interface 2 and IPv4 on 3
// and 4, the sighting on 3 is listed.
QList<FoundServer> ServiceBrowser::servers() const {
    QList<FoundServer> list;
    for (const Sightings& sightings : found_) {
        const FoundServer* best = nullptr;
        for (const std::optional<FoundServer>& server : sightings) {
            if (!server) continue;
            const bool v4 = !server->address.contains(':');
            if (!best || (v4 && best->address.contains(':'))) best = &*server;
        }
        if (best) list << *best;
    }
    return list;
}

void ServiceBrowser::askServerState() {
    const quint64 generation = generation_;
    QDBusMessage call = QDBusMessage::createMethodCall(avahi::kService, avahi::kServerPath,
                                                       avahi::kServer, "GetState");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation] {
        // Deleted later because this runs inside the watcher's own signal and the reply is still
        // read below.
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        if (generation != generation_) return;
        if (reply.type() == QDBusMessage::ErrorMessage) {
            qCDebug(lanLog) << "Avahi is not there to browse:" << reply.errorMessage();
            return;
        }
        // A reply without arguments reads as 0, kServerInvalid, and creates no browser.
        serverStateChanged(reply.arguments().value(0).toInt(), QString());
    });
}

void ServiceBrowser::serverStateChanged(int state, const QString&) {
    // GetState's reply and a StateChanged signal may both report the running state;
    // createBrowser() ignores the second.
    if (state == avahi::kServerRunning) createBrowser();
}

void ServiceBrowser::createBrowser() {
    if (browserRequested_ || !browserPath_.isEmpty()) return;
    // From here until the reply, browserSignal() puts signals aside in early_.
    browserRequested_ = true;
    const quint64 generation = generation_;
    QDBusMessage call = QDBusMessage::createMethodCall(avahi::kService, avahi::kServerPath,
                                                       avahi::kServer, "ServiceBrowserNew");
    // The C++ types make the D-Bus signature, so the flags must be unsigned: 0u, not 0.
    call.setArguments(
        {avahi::kAnyInterface, avahi::kAnyProtocol, avahi::kServiceType, QString(), 0u});
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // Must come before browserRequested_ is cleared: after a restart that flag may belong to a
        // newer request.
        if (generation != generation_) return;
        browserRequested_ = false;
        const QDBusMessage reply = watcher->reply();
        const QList<QDBusMessage> early = std::exchange(early_, {});
        // Both guards of createBrowser() are clear after an error, so the next report of the
        // running state tries again.
        if (reply.type() == QDBusMessage::ErrorMessage) {
            qCDebug(lanLog) << "Avahi would not browse:" << reply.errorMessage();
            return;
        }
        browserPath_ = reply.arguments().value(0).value<QDBusObjectPath>().path();
        // Replayed in order of arrival, so that an ItemNew followed by its ItemRemove ends with
        // the server gone.
        for (const QDBusMessage& message : early) {
            if (message.path() == browserPath_) handle(message);
        }
    });
}

void ServiceBrowser::browserSignal(const QDBusMessage& message) {
    if (browserRequested_) {
        if (early_.size() < kMaxEarlySignals) early_ << message;
        return;
    }
    if (!browserPath_.isEmpty() && message.path() == browserPath_) handle(message);
}

void ServiceBrowser::handle(const QDBusMessage& message) {
    const QVariantList a = message.arguments();
    if (message.member() == QLatin1String("Failure")) {
        qCWarning(lanLog).noquote()
            << "Avahi stopped browsing for servers:" << a.value(0).toString();
        return;
    }
    // ItemNew and ItemRemove: interface, protocol, name, type, domain, flags.
    const Sighting sighting{a.value(0).toInt(), a.value(1).toInt()};
    const QString name = a.value(2).toString();
    const QString domain = a.value(4).toString();
    const QString key = keyOf(name, domain);
    if (message.member() == QLatin1String("ItemNew")) {
        Sightings& sightings = found_[key];
        // A repeated ItemNew must neither start a second resolve nor wipe a result already held.
        if (sightings.contains(sighting)) return;
        sightings.insert(sighting, std::nullopt);
        resolve(key, sighting, name, domain);
        return;
    }
    const auto entry = found_.find(key);
    if (entry == found_.end()) return;
    // Read before the removal below destroys it. A sighting that was never resolved was not in
    // servers(), so it goes without a signal.
    const bool shown = entry->value(sighting).has_value();
    entry->remove(sighting);
    if (entry->isEmpty()) found_.erase(entry);
    if (shown) emit serversChanged();
}

void ServiceBrowser::resolve(const QString& key, Sighting sighting, const QString& name,
                             const QString& domain) {
    QDBusMessage call = QDBusMessage::createMethodCall(avahi::kService, avahi::kServerPath,
                                                       avahi::kServer, "ResolveService");
    // The address in the family the server was seen through.
    call.setArguments(
        {sighting.first, sighting.second, name, avahi::kServiceType, domain, sighting.second, 0u});
    const quint64 generation = generation_;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, generation, key, sighting] {
                watcher->deleteLater();
                if (generation != generation_) return;
                // Looked up afresh, since found_ may have changed while the call was under way and
                // an iterator from then could be invalid.
                const auto entry = found_.find(key);
                // Gone again before it was resolved.
                if (entry == found_.end() || !entry->contains(sighting)) return;
                const QDBusMessage reply = watcher->reply();
                // The sighting stays without a result; the server is still listed if another of
                // its sightings resolves.
                if (reply.type() == QDBusMessage::ErrorMessage) {
                    qCDebug(lanLog) << "cannot resolve" << key << reply.errorMessage();
                    return;
                }
                // interface, protocol, name, type, domain, host, aprotocol,
                // address, port, txt, flags.
                const QVariantList a = reply.arguments();
                FoundServer server;
                server.name = a.value(2).toString();
                server.host = a.value(5).toString();
                server.address = withInterface(a.value(7).toString(), sighting.first);
                server.port = quint16(a.value(8).toUInt());
                server.txt = decodeTxt(qdbus_cast<avahi::TxtStrings>(a.value(9)));
                // A new result need not change the list: an IPv6 address that arrives after an
                // IPv4 one leaves servers() as it was, and no signal goes out.
                const QList<FoundServer> before = servers();
                (*entry)[sighting] = server;
                if (servers() != before) emit serversChanged();
            });
}

void ServiceBrowser::forgetAll() {
    ++generation_;
    browserPath_.clear();
    browserRequested_ = false;
    early_.clear();
    // Asked before found_ is cleared, and the signal comes last, so that its receivers already
    // read the empty list.
    const bool hadAny = !servers().isEmpty();
    found_.clear();
    if (hadAny) emit serversChanged();
}

}  // namespace discovery
