// The client's side: the browser and the window's list of servers against
// servers announced through the real Avahi daemon.
#include <signal.h>

#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>

#include "client/clientwindow.h"
#include "client/lanservers.h"
#include "discovery/servicebrowser.h"
#include "lanfixture.h"

namespace {

using discovery::FoundServer;
using lantest::Lan;
using testsupport::waitFor;

const FoundServer* find(const QList<FoundServer>& servers, const QString& name) {
    for (const FoundServer& server : servers) {
        if (server.name == name) return &server;
    }
    return nullptr;
}

TEST_F(Lan, TheBrowserListsEachServerOnceAndFollowsThemComingAndGoing) {
    startServer(PARLOMINED_BINARY, 6751, "announce_name = Office\n");
    testsupport::ServerProcess& annex =
        startServer(PARLOMINED_BINARY, 6752, "announce_name = Annex\n");
    discovery::ServiceBrowser browser(QDBusConnection::systemBus());
    browser.start();
    ASSERT_TRUE(waitFor([&] { return browser.servers().size() == 2; }, 20000));
    // Avahi reports each on both ends of the veth pair, over IPv4 and IPv6:
    // by the time all of it has come in, the list must still hold two.
    ASSERT_TRUE(
        waitFor([&] { return lantest::named(lantest::browse(), "Office").size() == 4; }, 20000));
    testsupport::settle(500);
    const QList<FoundServer> servers = browser.servers();
    ASSERT_EQ(servers.size(), 2);
    const FoundServer* office = find(servers, "Office");
    ASSERT_TRUE(office);
    EXPECT_EQ(office->host, "parlotest.local");
    EXPECT_EQ(office->port, 6751);
    // IPv4 where there is one: it needs no interface to be reached.
    EXPECT_TRUE(office->address == "10.77.0.1" || office->address == "10.77.0.2")
        << office->address.toStdString();
    EXPECT_EQ(office->txt.value("server"), "Chat Server");
    EXPECT_EQ(office->txt.value("version"), PARLOMINE_VERSION);

    annex.signal(SIGTERM);
    annex.waitFinished();
    EXPECT_TRUE(waitFor(
        [&] { return browser.servers().size() == 1 && find(browser.servers(), "Office"); }, 20000));

    // Avahi going takes its results with it; back, it browses again.
    stopAvahi();
    EXPECT_TRUE(waitFor([&] { return browser.servers().isEmpty(); }, 10000));
    ASSERT_TRUE(startAvahi());
    EXPECT_TRUE(waitFor(
        [&] { return browser.servers().size() == 1 && find(browser.servers(), "Office"); }, 20000));
}

// The client's remembered settings go to a folder of the test's own.
struct TemporaryConfig {
    TemporaryConfig() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    }
    QTemporaryDir dir;
};

TEST_F(Lan, PickingAServerInTheWindowFillsInItsAddressAndPortAndConnects) {
    startServer(PARLOMINED_BINARY, 6761, "announce_name = Front desk\n");
    TemporaryConfig config;
    client::ClientWindow window;
    window.show();
    client::LanServersBox* box = window.cmbLan;
    box->browse();
    // The title row and the server, once.
    ASSERT_TRUE(waitFor([&] { return box->isVisible() && box->count() == 2; }, 20000));
    EXPECT_TRUE(box->itemText(1).startsWith("Front desk (parlotest.local, port 6761)"))
        << box->itemText(1).toStdString();

    // Once Avahi has reported it on every interface and family, the row
    // gives the IPv4 address: it needs no interface to be reached.
    ASSERT_TRUE(waitFor(
        [&] { return lantest::named(lantest::browse(), "Front desk").size() == 4; }, 20000));
    testsupport::settle(500);
    emit box->activated(1);
    // The address Avahi resolved, not the .local name: this system has no
    // mDNS resolver, so the name would not connect.
    EXPECT_TRUE(window.txtHost->text().startsWith("10.77.0."))
        << window.txtHost->text().toStdString();
    EXPECT_EQ(window.txtPort->value(), 6761);
    EXPECT_EQ(box->currentIndex(), 0);

    window.txtName->setText("Ann");
    window.connectToServer();
    EXPECT_TRUE(waitFor([&] { return window.connection.isConnected(); }, 10000));
}

TEST_F(Lan, WithoutAvahiTheWindowShowsNoListAndConnectsAsTyped) {
    stopAvahi();
    startServer(PARLOMINED_BINARY, 6771, "announce_name = Quiet\n");
    TemporaryConfig config;
    client::ClientWindow window;
    window.show();
    window.cmbLan->browse();
    testsupport::settle(500);
    EXPECT_FALSE(window.cmbLan->isVisible());
    window.txtHost->setText("10.77.0.1");
    window.txtPort->setValue(6771);
    window.txtName->setText("Bob");
    window.connectToServer();
    EXPECT_TRUE(waitFor([&] { return window.connection.isConnected(); }, 10000));

    // Avahi arriving later brings the list.
    ASSERT_TRUE(startAvahi());
    EXPECT_TRUE(waitFor([&] { return window.cmbLan->count() == 2; }, 20000));
}

}  // namespace
