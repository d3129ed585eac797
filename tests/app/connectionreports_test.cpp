// What both programs write when the server refuses or drops a connection:
// the words an administrator greps for, at most once a minute for each kind
// with a count of the rest, and every one with debug messages on.
#include "app/connectionreports.h"

#include <gtest/gtest.h>

#include "platform/logtext.h"
#include "support/logcapture.h"

using app::ConnectionReports;
using platform::DropReason;
using platform::RefusalReason;
using testsupport::LogCapture;

namespace {

const ConnectionReports::Clock::time_point t0{};

TEST(ConnectionReports, EachKindSaysWhatHappenedInItsCategory) {
    LogCapture log;
    ConnectionReports reports;
    reports.refusal({RefusalReason::PoolFull, "10.0.0.9", 32766}, t0);
    reports.refusal({RefusalReason::PerAddress, "10.0.0.8", 1000}, t0);
    reports.refusal({RefusalReason::NotAllowed, "203.0.113.7", 0}, t0);
    reports.drop("victim", {"10.0.0.7", 50312}, DropReason::OutputCap, t0);
    reports.drop("paster", {"10.0.0.6", 50313}, DropReason::LongMessage, t0);
    const QStringList server{"all 32766 client sockets are in use: a connection was refused"};
    const QStringList sockets{
        "refused a connection from 10.0.0.8: it has 1000 already, the most one address may have",
        "refused 203.0.113.7: not in the networks allowed to connect",
        "dropped 10.0.0.7 (victim): its unread output passed the cap for one peer",
        "dropped 10.0.0.6 (paster): it sent a message longer than the longest the server accepts"};
    QStringList seenServer, seenSockets;
    for (const auto& m : log.find("parlomine.server")) seenServer << m.text;
    for (const auto& m : log.find("parlomine.sockets")) seenSockets << m.text;
    EXPECT_EQ(seenServer, server);
    EXPECT_EQ(seenSockets, sockets);
}

// A storm of refusals is one warning a minute, the next one counting the
// rest; another kind of refusal is not held back meanwhile.
TEST(ConnectionReports, AStormIsOneWarningAMinuteWithACount) {
    LogCapture log("parlomine.*.debug=false");
    ConnectionReports reports;
    for (int i = 0; i < 50; ++i)
        reports.refusal({RefusalReason::PerAddress, "10.0.0.8", 1000},
                        t0 + std::chrono::seconds(i));
    reports.refusal({RefusalReason::NotAllowed, "203.0.113.7", 0}, t0 + std::chrono::seconds(50));
    reports.refusal({RefusalReason::PerAddress, "10.0.0.8", 1000}, t0 + std::chrono::seconds(60));
    const auto warnings = log.find("parlomine.sockets");
    ASSERT_EQ(warnings.size(), 3);
    for (const auto& w : warnings) EXPECT_EQ(w.type, QtWarningMsg);
    EXPECT_FALSE(warnings[0].text.contains("more since"));
    EXPECT_TRUE(warnings[1].text.contains("not in the networks allowed"));
    EXPECT_TRUE(warnings[2].text.endsWith("(and 49 more since the last report)"))
        << warnings[2].text.toStdString();
}

TEST(ConnectionReports, WithDebugOnEveryOneShows) {
    LogCapture log("parlomine.*.debug=true");
    ConnectionReports reports;
    for (int i = 0; i < 5; ++i)
        reports.drop("victim", {"10.0.0.7", 1}, DropReason::InputBudget, t0);
    EXPECT_EQ(log.find("parlomine.sockets", "dropped 10.0.0.7 (victim): ").size(), 5);
}

// A name comes from the network: the log shows control characters escaped
// and a long name cut, so that a peer cannot forge lines or move the cursor.
TEST(ConnectionReports, ADropShowsTheNameEscapedAndCut) {
    LogCapture log;
    ConnectionReports reports;
    reports.drop("\x1b[2J" + QString(200, 'n'), {"10.0.0.7", 1}, DropReason::LongMessage, t0);
    const auto warnings = log.find("parlomine.sockets", "dropped");
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_FALSE(warnings[0].text.contains(QChar(0x1b)));
    EXPECT_TRUE(warnings[0].text.contains("(\\x1b[2J" + QString(platform::kLogNameLength - 4, 'n') +
                                          "...)"))
        << warnings[0].text.toStdString();
}

}  // namespace
