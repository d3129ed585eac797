// A storm of refused connections in the log: each kind is reported at most
// once a minute, with a count of the ones between. The reports go by a clock
// the test moves on, so a minute passes at once.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <functional>

#include "platform/logthrottle.h"
#include "platform/sockets/networklist.h"
#include "support/logcapture.h"
#include "support/namedrows.h"
#include "support/serverfixture.h"

namespace {

using namespace std::chrono_literals;
using platform::LogThrottle;
using testsupport::LogCapture;
using testsupport::LoopbackClient;
using testsupport::PrintTo;

LogThrottle::Clock::time_point testNow;
LogThrottle::Clock::time_point testClock() {
    return testNow;
}

struct Kind {
    const char* name;
    const char* from;    // the refused connections' address
    const char* report;  // what the log says of one
    std::function<void(server::ChatService&)> limit;
};

class RefusalReports : public testsupport::ServerFixture,
                       public ::testing::WithParamInterface<Kind> {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // Well past any report made before this test.
        testNow = LogThrottle::Clock::now() + 24h;
        LogThrottle::setClock(&testClock);
    }
    void TearDown() override {
        LogThrottle::setClock(nullptr);
        ServerFixture::TearDown();
    }
    void refuseOne() {
        LoopbackClient refused(port, GetParam().from);
        ASSERT_TRUE(refused.isOpen());
        EXPECT_TRUE(refused.waitForClose());
    }
    QList<LogCapture::Message> reports() const {
        return log.find("parlomine.sockets", GetParam().report);
    }

    LogCapture log{"parlomine.*.debug=false"};  // as the programs run by default
};

TEST_P(RefusalReports, AtMostOnceAMinuteWithACountOfTheRest) {
    GetParam().limit(service);
    auto ann = connect();  // from 127.0.0.1, let in
    const qsizetype logged = console.log.size();

    refuseOne();
    ASSERT_EQ(reports().size(), 1) << "the first of a storm is reported at once";
    EXPECT_EQ(reports()[0].type, QtWarningMsg);
    // Five more within the minute: none reported.
    for (int i = 0; i < 5; ++i) {
        testNow += 10s;
        refuseOne();
    }
    EXPECT_EQ(reports().size(), 1);
    // A minute after the first: reported again, with the five between.
    testNow += 10s;
    refuseOne();
    ASSERT_EQ(reports().size(), 2);
    const QString second = reports()[1].text;
    EXPECT_EQ(reports()[1].type, QtWarningMsg);
    EXPECT_TRUE(second.startsWith(GetParam().report)) << second.toStdString();
    EXPECT_TRUE(
        second.mid(qsizetype(strlen(GetParam().report))).contains(QRegularExpression("\\b5\\b")))
        << second.toStdString();
    EXPECT_EQ(console.log.size(), logged)
        << "a refused connection is no connection in the chat log";
}

INSTANTIATE_TEST_SUITE_P(
    Sockets, RefusalReports,
    ::testing::Values(
        Kind{"PerAddress", nullptr,
             "refused a connection from 127.0.0.1: it has 1 already, the most one address may have",
             [](server::ChatService& s) { s.sockets.setMaxPerAddress(1); }},
        Kind{"NotAllowed", "127.0.0.2", "refused 127.0.0.2: not in the networks allowed to connect",
             [](server::ChatService& s) {
                 s.sockets.setAllowed(*platform::NetworkList::parse({"127.0.0.1/32"}));
             }}),
    testsupport::RowName());

}  // namespace
