// The chat client's start: what it remembered from the last run, and the
// command line winning over it. The built program, against a bare listener.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QProcess>
#include <QSettings>

#include "support/freeport.h"
#include "support/namedrows.h"
#include "support/programsettings.h"
#include "support/waitfor.h"

namespace {

using testsupport::PrintTo;

// Listens on a free loopback port; takes one connection and what it sends.
class Listener {
public:
    Listener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 4);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
    }
    ~Listener() {
        if (peer_ >= 0) ::close(peer_);
        ::close(fd_);
    }
    // The first message the first connection sends, terminator removed;
    // empty when none comes within `timeoutMs`.
    QByteArray firstMessage(int timeoutMs = 20000) {
        QByteArray got;
        testsupport::waitFor(
            [&] {
                if (peer_ < 0) peer_ = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK);
                char buffer[256];
                const ssize_t n = peer_ >= 0 ? ::read(peer_, buffer, sizeof buffer) : -1;
                if (n > 0) got.append(buffer, n);
                return got.contains('\x04');
            },
            timeoutMs);
        return got.left(got.indexOf('\x04'));
    }

    quint16 port = 0;

private:
    int fd_ = -1;
    int peer_ = -1;
};

struct Case {
    const char* name;
    bool rememberedPortIsTheListeners;  // else a closed one is remembered
    bool connectAtStart;                // the remembered option
    QStringList options;
    const char* joinsAs;  // "": no connection comes
};

class ClientStart : public ::testing::TestWithParam<Case> {};

TEST_P(ClientStart, ConnectsAsTheCommandLineOrElseWhatItRememberedSays) {
    const Case& c = GetParam();
    Listener listener;
    const testsupport::ProgramSettings settings;
    {
        QSettings remembered(settings.configHome() + "/parlomine/parlomine-client.conf",
                             QSettings::IniFormat);
        remembered.setValue("server/host", "127.0.0.1");
        remembered.setValue("server/port", c.rememberedPortIsTheListeners
                                               ? listener.port
                                               : testsupport::freeLoopbackPort());
        remembered.setValue("server/name", "Old");
        remembered.setValue("server/connect_at_start", c.connectAtStart);
    }
    QStringList arguments{"-platform", "offscreen"};
    for (const QString& option : c.options)
        arguments << option.arg(listener.port);  // %1: the listener's port

    QProcess client;
    client.setProcessEnvironment(settings.withHome(QProcessEnvironment::systemEnvironment()));
    client.start(PARLOMINE_BUILD_DIR "/parlomine-client", arguments);
    ASSERT_TRUE(client.waitForStarted(10000));
    if (*c.joinsAs) {
        EXPECT_EQ(listener.firstMessage(), "CON\x02" + QByteArray(c.joinsAs));
    } else {
        // Long enough for a start that connects to have done so.
        EXPECT_EQ(listener.firstMessage(3000), QByteArray());
    }
    client.kill();
    client.waitForFinished();
}

INSTANTIATE_TEST_SUITE_P(
    App, ClientStart,
    ::testing::Values(
        Case{"Remembered", true, false, {"--connect"}, "Old"},
        Case{"OptionsWin", false, false, {"--connect", "--port", "%1", "--name", "New"}, "New"},
        Case{"ConnectAtStart", true, true, {}, "Old"},
        Case{"ConnectAtStartOff", true, false, {}, ""},
        Case{"NoConnect", true, true, {"--no-connect"}, ""}),
    testsupport::RowName());

// --host wins over the remembered host, as --port and --name over theirs:
// the remembered one, 127.0.0.2, has nothing listening.
TEST(ClientStart, HostOptionWinsOverTheRememberedHost) {
    Listener listener;
    QTemporaryDir config;
    {
        QSettings remembered(config.filePath("parlomine/parlomine-client.conf"),
                             QSettings::IniFormat);
        remembered.setValue("server/host", "127.0.0.2");
        remembered.setValue("server/port", listener.port);
        remembered.setValue("server/name", "Old");
        remembered.setValue("server/connect_at_start", true);
    }
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config.path());
    client.setProcessEnvironment(env);
    client.start(PARLOMINE_BUILD_DIR "/parlomine-client",
                 {"-platform", "offscreen", "--host", "127.0.0.1"});
    ASSERT_TRUE(client.waitForStarted(10000));
    EXPECT_EQ(listener.firstMessage(), "CON\x02Old");
    client.kill();
    client.waitForFinished();
}

}  // namespace
