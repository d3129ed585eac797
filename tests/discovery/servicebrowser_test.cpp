// The browser against a stand-in for Avahi on a private bus (a real
// dbus-daemon), for the one thing the real daemon cannot be made to do on
// demand: send a new browser's results before the reply that names it.
#include "discovery/servicebrowser.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <QStandardPaths>

#include "discovery/avahiapi.h"
#include "support/waitfor.h"

using testsupport::waitFor;

namespace {

// Both paths reach the client through one sender and one signal name, so the path alone tells its
// own results from another client's.
const QString kOurBrowser = QStringLiteral("/Client1/ServiceBrowser1");
const QString kOtherBrowser = QStringLiteral("/Client2/ServiceBrowser1");

// Answers as avahi-daemon does, except that ServiceBrowserNew sends the
// browser's first results, and another client's, before its reply.
class EagerAvahi : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Avahi.Server")
public:
    explicit EagerAvahi(QDBusConnection bus) : bus_(bus) {}

public slots:
    int GetState() { return discovery::avahi::kServerRunning; }

    // The return value becomes the reply only once the slot has returned. The signals sent in the
    // body leave earlier on the same connection, and D-Bus keeps the order of one sender's
    // messages, so the client gets all four before it can learn its path.
    QDBusObjectPath ServiceBrowserNew(int, int, const QString&, const QString&, uint) {
        item(kOtherBrowser, "Elsewhere", 2, discovery::avahi::kIPv4);
        // Office on two interfaces, over IPv6 and IPv4: one server.
        item(kOurBrowser, "Office", 2, discovery::avahi::kIPv6);
        item(kOurBrowser, "Office", 2, discovery::avahi::kIPv4);
        item(kOurBrowser, "Office", 3, discovery::avahi::kIPv4);
        return QDBusObjectPath(kOurBrowser);
    }

    void ResolveService(int interface, int protocol, const QString& name, const QString& type,
                        const QString& domain, int addressProtocol, uint) {
        const QString address = addressProtocol == discovery::avahi::kIPv4
                                    ? QStringLiteral("192.0.2.7")
                                    : QStringLiteral("2001:db8::7");
        // A void slot would otherwise be answered with an empty reply; this holds that back so the
        // eleven values can be sent by hand.
        setDelayedReply(true);
        connection().send(message().createReply(
            {interface, protocol, name, type, domain, QStringLiteral("office.local"),
             addressProtocol, address, QVariant::fromValue<quint16>(6677),
             QVariant::fromValue(discovery::avahi::TxtStrings{"server=Chat Server"}), 0u}));
    }

private:
    void item(const QString& path, const QString& name, int interface, int protocol) {
        QDBusMessage signal =
            QDBusMessage::createSignal(path, discovery::avahi::kServiceBrowser, "ItemNew");
        // The argument types make up the signal's D-Bus signature: two ints, three strings and,
        // through the u suffix, an unsigned flags word.
        signal << interface << protocol << name << discovery::avahi::kServiceType
               << QStringLiteral("local") << 0u;
        bus_.send(signal);
    }

    QDBusConnection bus_;
};

TEST(ServiceBrowser, KeepsResultsThatComeBeforeItsPathAndOnlyItsOwn) {
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "no dbus-daemon (scripts/install-deps.sh installs it)";
    QProcess daemon;
    // With --nofork the bus stays this very child process, so the kill at the end stops it.
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    ASSERT_TRUE(daemon.waitForStarted());
    // A started process may not have printed its address yet, and a partial line would give a
    // broken one.
    ASSERT_TRUE(waitFor([&] { return daemon.canReadLine(); }));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    {
        QDBusConnection avahiSide = QDBusConnection::connectToBus(address, "avahi");
        ASSERT_TRUE(avahiSide.isConnected());
        EagerAvahi avahi(avahiSide);
        ASSERT_TRUE(avahiSide.registerObject("/", &avahi, QDBusConnection::ExportAllSlots));
        // The name is claimed after the object is in place, so whoever finds the service can call
        // it at once.
        ASSERT_TRUE(avahiSide.registerService(discovery::avahi::kService));

        discovery::ServiceBrowser browser(QDBusConnection::connectToBus(address, "client"));
        browser.start();
        ASSERT_TRUE(waitFor([&] { return !browser.servers().isEmpty(); }));
        // The wait above ends at the first server; a wrong second entry, such as Elsewhere, could
        // still follow.
        testsupport::settle(200);  // every resolution is in
        const QList<discovery::FoundServer> servers = browser.servers();
        ASSERT_EQ(servers.size(), 1);
        EXPECT_EQ(servers[0].name, "Office");
        EXPECT_EQ(servers[0].host, "office.local");
        EXPECT_EQ(servers[0].address, "192.0.2.7");
        EXPECT_EQ(servers[0].port, 6677);
        EXPECT_EQ(servers[0].txt.value("server"), "Chat Server");
    }
    QDBusConnection::disconnectFromBus("avahi");
    QDBusConnection::disconnectFromBus("client");
    daemon.kill();
    daemon.waitForFinished();
}

}  // namespace

#include "servicebrowser_test.moc"
