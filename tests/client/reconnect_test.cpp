// A client left open all day stays connected by itself: a lost or refused
// connection is tried again with growing waits, under the same name, until
// the user says Disconnect.
#include <gtest/gtest.h>

#include "clientfixture.h"
#include "support/freeport.h"
#include "support/keepaliveprobe.h"
#include "support/namedrows.h"

using testsupport::waitFor;

namespace {

using testsupport::PrintTo;

TEST(Reconnector, WaitsDoubleFromOneSecondUpToThirtyAndStartAgainAfterAJoin) {
    client::Reconnector r;
    std::vector<int> waits;
    for (int i = 0; i < 7; ++i) waits.push_back(r.schedule());
    r.stop();
    EXPECT_EQ(waits, (std::vector<int>{1000, 2000, 4000, 8000, 16000, 30000, 30000}));
    r.reset();
    EXPECT_EQ(r.schedule(), 1000);
    r.stop();
    EXPECT_FALSE(r.waiting());
}

enum class Loss { ServerCloses, RefusedAtStart, UserDisconnects };

struct Case {
    const char* name;
    Loss loss;
    bool retries;  // says "Trying again", and comes back by itself
};

class Reconnect : public testsupport::ClientFixture, public ::testing::WithParamInterface<Case> {
protected:
    void listenOn(quint16 at) {
        service.server.CloseAllSockets();
        service.server.setPort(at);
        ASSERT_TRUE(service.server.StartListening());
    }
};

TEST_P(Reconnect, ComesBackUnderTheSameNameUnlessTheUserDisconnected) {
    const Case& c = GetParam();
    quint16 at = port;
    switch (c.loss) {
        case Loss::ServerCloses:
            join("Zoe");
            service.server.CloseAllSockets();  // the listener too: attempts are refused
            ASSERT_TRUE(waitFor([&] { return logHas("was lost"); }));
            break;
        case Loss::RefusedAtStart:
            at = testsupport::freeLoopbackPort();
            window.txtPort->setValue(at);
            window.txtName->setText("Zoe");
            QTest::mouseClick(window.cmdConnect, Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return logHas("> Cannot connect to"); }));
            break;
        case Loss::UserDisconnects:
            join("Zoe");
            QTest::mouseClick(window.cmdConnect, Qt::LeftButton);
            ASSERT_TRUE(logHas("> Disconnected from"));
            break;
    }
    // A few refused attempts, each said in one line with its wait.
    if (c.retries) {
        ASSERT_TRUE(waitFor([&] { return window.rtbChat->Text().count("Trying again in") >= 3; }));
        EXPECT_EQ(window.cmdConnect->text(), "Disconnect");  // the way to stop it
    }
    if (c.loss != Loss::UserDisconnects) listenOn(at);

    if (c.retries) {
        ASSERT_TRUE(waitFor([&] { return users().contains("Zoe"); }));
        EXPECT_EQ(window.connection.name(), "Zoe");
        EXPECT_TRUE(waitFor([&] { return console.log.contains("Zoe has joined the room."); }));
        EXPECT_TRUE(window.cmdSend->isEnabled());
    } else {
        // Once the server has seen Zoe go, nothing is set to try again: no
        // wait runs and the socket is at rest.
        ASSERT_TRUE(waitFor([&] { return console.log.contains("Zoe has left the room."); }));
        EXPECT_FALSE(window.reconnector.waiting());
        EXPECT_TRUE(window.connection.isIdle());
        EXPECT_FALSE(logHas("Trying again"));
        EXPECT_EQ(window.cmdConnect->text(), "Connect");
    }
}

INSTANTIATE_TEST_SUITE_P(ClientWindow, Reconnect,
                         ::testing::Values(Case{"ServerCloses", Loss::ServerCloses, true},
                                           Case{"RefusedAtStart", Loss::RefusedAtStart, true},
                                           Case{"UserDisconnects", Loss::UserDisconnects, false}),
                         testsupport::RowName());

using Retries = testsupport::ClientFixture;

TEST_F(Retries, DisconnectWhileWaitingStopsThem) {
    const quint16 closed = testsupport::freeLoopbackPort();
    window.txtPort->setValue(closed);
    window.txtName->setText("Zoe");
    QTest::mouseClick(window.cmdConnect, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return window.reconnector.waiting(); }));
    QTest::mouseClick(window.cmdConnect, Qt::LeftButton);
    EXPECT_TRUE(logHas(QStringLiteral("> Stopped trying to reach 127.0.0.1:%1.").arg(closed)));
    // Nothing is set to come and find the server later: no wait runs and
    // the socket is at rest.
    EXPECT_FALSE(window.reconnector.waiting());
    EXPECT_TRUE(window.connection.isIdle());
    EXPECT_EQ(window.cmdConnect->text(), "Connect");
}

TEST_F(Retries, AHostWhoseNameCannotBeFoundIsTriedAFewTimesThenGivenUp) {
    // ".invalid" is never a host's name (RFC 2606).
    window.txtHost->setText("officepc.invalid");
    window.txtName->setText("Zoe");
    QTest::mouseClick(window.cmdConnect, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return logHas("Stopped after"); }, 20000));
    const int tries = client::ClientWindow::kHostNotFoundTries;
    EXPECT_EQ(window.rtbChat->Text().count("> Cannot connect to officepc.invalid"), tries);
    EXPECT_TRUE(logHas(QStringLiteral("Stopped after %1 attempts").arg(tries)));
    // Stopped for good, with the fields there to correct the name: no wait
    // runs and the socket is at rest.
    EXPECT_FALSE(window.reconnector.waiting());
    EXPECT_TRUE(window.connection.isIdle());
    EXPECT_TRUE(window.txtHost->isEnabled());
    EXPECT_TRUE(window.txtName->isEnabled());
    EXPECT_EQ(window.cmdConnect->text(), "Connect");

    // The right name then connects as ever.
    window.txtHost->setText("127.0.0.1");
    join("Zoe");
}

TEST_F(Retries, TheClientsSocketIsProbedSoAVanishedServerShowsAsLost) {
    join("Zoe");
    const std::vector<int> mine = testsupport::socketsConnectedTo(port);
    ASSERT_EQ(mine.size(), 1u);
    const testsupport::KeepAliveTimings t = testsupport::keepAliveOf(mine[0]);
    EXPECT_TRUE(t.on);
    EXPECT_GT(t.probes, 0);
    EXPECT_LE(t.idleLossSeconds(), 120);
    EXPECT_GT(t.unacknowledgedLimitMs, 0);
    EXPECT_LE(t.unacknowledgedLimitMs, 120 * 1000);
}

}  // namespace
