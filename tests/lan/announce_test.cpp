// The console and the service announce themselves through the real Avahi
// daemon; avahi-browse, Avahi's own client, says what the LAN sees.
#include <signal.h>

#include <algorithm>

#include "lanfixture.h"
#include "support/namedrows.h"

namespace {

using lantest::Lan;
using lantest::Seen;
using testsupport::PrintTo;

struct Case {
    const char* name;
    const char* program;
    const char* config;        // the [server] lines
    const char* expectedName;  // what the LAN sees
};

class Announce : public Lan, public ::testing::WithParamInterface<Case> {};

TEST_P(Announce, PublishesItsPortAndServerNameAndWithdrawsWhenItStops) {
    const Case& c = GetParam();
    testsupport::ServerProcess& server = startServer(c.program, 6701, c.config);
    std::vector<Seen> seen;
    // Seen on both ends of the veth pair, over IPv4 and IPv6, always with
    // the port it listens on and the TXT record.
    ASSERT_TRUE(waitBrowsed(
        c.expectedName, [](const std::vector<Seen>& s) { return s.size() >= 2; }, &seen))
        << server.errors().toStdString();
    for (const Seen& s : seen) {
        EXPECT_EQ(s.port, 6701) << s.interface.toStdString() << " " << s.protocol.toStdString();
        EXPECT_TRUE(s.txt.contains("server=Chat Server")) << s.txt.join(' ').toStdString();
        EXPECT_TRUE(s.txt.contains("version=" PARLOMINE_VERSION)) << s.txt.join(' ').toStdString();
        EXPECT_EQ(s.host, "parlotest.local");
    }
    server.signal(SIGTERM);
    EXPECT_EQ(server.waitFinished(), 0);
    EXPECT_TRUE(waitBrowsed(c.expectedName, [](const std::vector<Seen>& s) { return s.empty(); }));
}

INSTANTIATE_TEST_SUITE_P(Lan, Announce,
                         ::testing::Values(
                             // Without announce_name, under the host's name (lan.sh names it).
                             Case{"ServiceUnderTheHostsName", PARLOMINED_BINARY, "", "parlotest"},
                             Case{"ConsoleUnderItsSetName", PARLOMINE_SERVER_BINARY,
                                  "announce_name = Front desk\n", "Front desk"}),
                         testsupport::RowName());

TEST_F(Lan, ASecondServerOfTheSameNameTakesAvahisAlternative) {
    startServer(PARLOMINED_BINARY, 6711, "announce_name = Office\n");
    ASSERT_TRUE(waitBrowsed("Office", [](const std::vector<Seen>& s) { return !s.empty(); }));
    testsupport::ServerProcess& second =
        startServer(PARLOMINED_BINARY, 6712, "announce_name = Office\n");
    std::vector<Seen> seen;
    ASSERT_TRUE(waitBrowsed(
        "Office #2", [](const std::vector<Seen>& s) { return !s.empty(); }, &seen))
        << second.errors().toStdString();
    for (const Seen& s : seen) EXPECT_EQ(s.port, 6712);
    for (const Seen& s : lantest::named(lantest::browse(), "Office")) EXPECT_EQ(s.port, 6711);
    // Its log names the name it got (the line may come a moment after the LAN sees it).
    EXPECT_TRUE(testsupport::waitFor([&] {
        return second.errors().contains("announced on the LAN as \"Office #2\"");
    })) << second.errors().toStdString();
}

TEST_F(Lan, AnnounceFalsePublishesNothing) {
    startServer(PARLOMINED_BINARY, 6721, "announce = false\nannounce_name = Hidden\n");
    // A server that does announce, so that its arrival shows the LAN has
    // been looked at after the first one started.
    startServer(PARLOMINED_BINARY, 6722, "announce_name = Shown\n");
    ASSERT_TRUE(waitBrowsed("Shown", [](const std::vector<Seen>& s) { return !s.empty(); }));
    EXPECT_TRUE(lantest::named(lantest::browse(), "Hidden").empty());
}

TEST_F(Lan, AServerStartedBeforeAvahiIsAnnouncedWhenItStartsAndAgainAfterARestart) {
    stopAvahi();
    testsupport::ServerProcess& server =
        startServer(PARLOMINED_BINARY, 6731, "announce_name = Patient\n");
    ASSERT_TRUE(startAvahi());
    ASSERT_TRUE(waitBrowsed("Patient", [](const std::vector<Seen>& s) { return !s.empty(); }))
        << server.errors().toStdString();
    stopAvahi();
    ASSERT_TRUE(startAvahi());
    ASSERT_TRUE(waitBrowsed("Patient", [](const std::vector<Seen>& s) { return !s.empty(); }))
        << server.errors().toStdString();
    // Each event once in its log, and it served throughout.
    testsupport::waitFor([&] { return server.errors().count("announced on the LAN as") == 2; });
    const QString log = server.errors();
    EXPECT_EQ(log.count("the Avahi daemon is not running"), 1) << log.toStdString();
    EXPECT_EQ(log.count("the Avahi daemon has stopped"), 1) << log.toStdString();
    EXPECT_EQ(log.count("announced on the LAN as \"Patient\""), 2) << log.toStdString();
    EXPECT_TRUE(server.running());
    EXPECT_TRUE(testsupport::isListening(6731));
}

// Avahi leaves its running state while it takes a new host name; what was
// published pointed at the old one and must be published again.
TEST_F(Lan, AfterAHostNameChangeTheServiceIsPublishedAgainUnderTheNewName) {
    testsupport::ServerProcess& server =
        startServer(PARLOMINED_BINARY, 6781, "announce_name = Renamed\n");
    ASSERT_TRUE(waitBrowsed("Renamed", [](const std::vector<Seen>& s) { return !s.empty(); }));
    QProcess rename;
    rename.start("avahi-set-host-name", {"parlotwo"});
    ASSERT_TRUE(rename.waitForFinished(20000));
    ASSERT_EQ(rename.exitCode(), 0) << rename.readAllStandardError().toStdString();
    std::vector<Seen> seen;
    EXPECT_TRUE(waitBrowsed(
        "Renamed",
        [](const std::vector<Seen>& s) {
            return !s.empty() && std::all_of(s.begin(), s.end(), [](const Seen& one) {
                return one.host == "parlotwo.local" && one.port == 6781;
            });
        },
        &seen))
        << server.errors().toStdString() << (seen.empty() ? "" : seen[0].host.toStdString());
}

TEST_F(Lan, WithoutASystemBusTheServerSaysSoOnceAndServes) {
    testsupport::ServerProcess& server =
        startServer(PARLOMINED_BINARY, 6741, "announce_name = Lonely\n",
                    {"DBUS_SYSTEM_BUS_ADDRESS=unix:path=/run/parlomine-lan/no-such-bus"});
    testsupport::settle(1000);
    EXPECT_TRUE(server.running());
    EXPECT_TRUE(testsupport::isListening(6741));
    EXPECT_EQ(server.errors().count("no D-Bus system bus"), 1) << server.errors().toStdString();
    EXPECT_TRUE(lantest::named(lantest::browse(), "Lonely").empty());
}

}  // namespace
