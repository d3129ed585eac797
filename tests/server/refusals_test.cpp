// What the server reports when it refuses a connection.
#include <gtest/gtest.h>

#include "server/chatserver.h"
#include "support/logcapture.h"
#include "support/recordingconsole.h"

using platform::SocketControl;
using testsupport::LogCapture;

namespace {

// A socket array whose every client socket, up to the highest index there
// can be, is connected; or, with room, one whose Accept fails.
class BusySockets : public SocketControl {
public:
    explicit BusySockets(int upperBound) : upperBound_(upperBound) {}
    int UBound() const override { return upperBound_; }
    void Load(int index) override { upperBound_ = std::max(upperBound_, index); }
    void Unload(int) override {}
    int State(int index) const override { return index <= connected_ ? Connected : Closed; }
    void Close(int) override {}
    void SetLocalPort(int, quint16) override {}
    quint16 LocalPort(int) const override { return 0; }
    bool Listen(int, QString*) override { return true; }
    bool Accept(int, qintptr) override { return false; }
    bool SendData(int, const QByteArray&) override { return false; }
    QByteArray GetData(int) override { return {}; }
    QString LocalIP(int) const override { return {}; }
    QString RemoteHostIP(int) const override { return {}; }
    quint32 Serial(int) const override { return 0; }
    void Drop(int, platform::DropReason) override {}

private:
    int upperBound_;
    int connected_ = upperBound_;
};

TEST(Refusals, StormOfRefusalsWithDebugOffIsOneWarning) {
    testsupport::RecordingConsole console;
    BusySockets sockets(SocketControl::kMaxIndex);
    server::ChatServer server(&console, testsupport::kServerName);
    server.Attach(&sockets);
    LogCapture log("parlomine.*.debug=false");  // as the program runs by default
    for (int i = 0; i < 50; ++i) server.ConnectionRequest(0, 100 + i);
    const auto reports = log.find("parlomine.server");
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].type, QtWarningMsg);
    EXPECT_TRUE(reports[0].text.contains("all 32766 client sockets are in use"))
        << reports[0].text.toStdString();
    EXPECT_TRUE(console.log.isEmpty());
}

TEST(Refusals, FullPoolReportsEveryRefusalAndTheChatLogShowsNone) {
    testsupport::RecordingConsole console;
    BusySockets sockets(SocketControl::kMaxIndex);
    server::ChatServer server(&console, testsupport::kServerName);
    server.Attach(&sockets);
    // The first refusal of a burst is a warning and the rest are debug
    // messages, so with debug messages on every one shows, whichever it is.
    LogCapture log("parlomine.server.debug=true");
    for (int i = 0; i < 3; ++i) server.ConnectionRequest(0, 100 + i);
    const auto refusals = log.find("parlomine.server", "client sockets are in use");
    EXPECT_EQ(refusals.size(), 3);
    EXPECT_TRUE(console.log.isEmpty());
}

TEST(Refusals, SocketLayerRefusalIsLeftToTheSocketLayerToReport) {
    testsupport::RecordingConsole console;
    BusySockets sockets(5);
    server::ChatServer server(&console, testsupport::kServerName);
    server.Attach(&sockets);
    LogCapture log("parlomine.server.debug=true");
    server.ConnectionRequest(0, 100);
    EXPECT_TRUE(log.find("parlomine.server").isEmpty());
    EXPECT_TRUE(console.log.isEmpty());
}

}  // namespace
