// A client left open all day stays connected by itself: a lost or refused
// connection is tried again with growing waits, under the same name, until
// the user says Disconnect.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QRegularExpression>
#include <functional>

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

namespace {

// Listens on 127.0.0.1:`port` as a server that takes each connection and
// closes it at once, before any user list.
class DroppingListener {
public:
    explicit DroppingListener(quint16 port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        listening_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                     ::listen(fd_, 4) == 0;
    }
    ~DroppingListener() { ::close(fd_); }
    bool listening() const { return listening_; }
    // Closes what has come; how many that was.
    int dropAll() {
        int fd;
        while ((fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0) {
            ::close(fd);
            ++dropped_;
        }
        return dropped_;
    }

private:
    int fd_ = -1;
    bool listening_ = false;
    int dropped_ = 0;
};

struct Comeback {
    const char* name;
    bool joinHolds;  // else the server takes the connection and drops it at once
    int nextWait;    // seconds, after 1, 2 and 4 before the comeback
};

// The program's own waits, 1 s doubling up to 30 s; the test makes each
// attempt at once instead of waiting them out, and reads each wait from the
// log's line about it.
class ReconnectWaits : public testsupport::ClientFixture,
                       public ::testing::WithParamInterface<Comeback> {
protected:
    void SetUp() override {
        ClientFixture::SetUp();
        window.reconnector.setDelays(client::Reconnector::kFirstDelayMs,
                                     client::Reconnector::kMaxDelayMs);
    }
    // The waits the log has announced so far, in seconds.
    std::vector<int> waits() const {
        std::vector<int> seconds;
        static const QRegularExpression said("Trying again in (\\d+) seconds?\\.");
        for (auto m = said.globalMatch(window.rtbChat->Text()); m.hasNext();)
            seconds.push_back(m.next().captured(1).toInt());
        return seconds;
    }
    // Waits for the next announced wait and cuts it short: no attempt of
    // the timer's own comes between the test's.
    bool nextWaitAnnounced(const std::function<void()>& meanwhile = [] {}) {
        const size_t before = waits().size();
        return waitFor([&] {
            meanwhile();
            if (waits().size() == before) return false;
            window.reconnector.stop();
            return true;
        });
    }
    void attemptNow() { emit window.reconnector.attempt(); }
};

TEST_P(ReconnectWaits, StartAgainFromOneSecondOnlyOnceAJoinHeld) {
    const Comeback& c = GetParam();
    join("Zoe");
    service.server.CloseAllSockets();  // the listener too: attempts are refused
    ASSERT_TRUE(nextWaitAnnounced());
    for (int refused = 0; refused < 2; ++refused) {
        attemptNow();
        ASSERT_TRUE(nextWaitAnnounced());
    }
    ASSERT_EQ(waits(), (std::vector<int>{1, 2, 4}));

    if (c.joinHolds) {
        service.server.setPort(port);
        ASSERT_TRUE(service.server.StartListening());
        attemptNow();
        ASSERT_TRUE(waitFor([&] { return users().contains("Zoe"); }));
        service.server.CloseAllSockets();
        ASSERT_TRUE(nextWaitAnnounced());
    } else {
        DroppingListener dropping(port);
        ASSERT_TRUE(dropping.listening());
        attemptNow();
        ASSERT_TRUE(nextWaitAnnounced([&] { dropping.dropAll(); }));
        EXPECT_EQ(dropping.dropAll(), 1);
    }
    EXPECT_EQ(waits().back(), c.nextWait) << window.rtbChat->Text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(ClientWindow, ReconnectWaits,
                         ::testing::Values(Comeback{"JoinHeld", true, 1},
                                           Comeback{"DroppedBeforeTheUserList", false, 8}),
                         testsupport::RowName());

}  // namespace
