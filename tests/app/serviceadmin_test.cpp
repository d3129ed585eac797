// parlomined as an administrator runs it: reloads, the status line systemd
// shows, who may connect, the welcome. Real processes, loopback sockets and a
// real NOTIFY_SOCKET.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "support/freeport.h"
#include "support/loopbackclient.h"
#include "support/serverprocess.h"
#include "support/waitfor.h"

namespace {

using testsupport::LoopbackClient;
using testsupport::ServerProcess;
using testsupport::waitFor;

// The socket systemd gives a Type=notify service, bound by the test: every
// datagram the service sends arrives here.
class NotifySocket {
public:
    NotifySocket() {
        path_ = QFile::encodeName(dir_.filePath("notify"));
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (fd_ < 0 || std::size_t(path_.size()) >= sizeof addr.sun_path) return;
        std::copy(path_.begin(), path_.end(), addr.sun_path);
        bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~NotifySocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool bound() const { return bound_; }
    QString environment() const { return "NOTIFY_SOCKET=" + QString::fromLocal8Bit(path_); }

    // Every datagram received so far, in order.
    const QList<QByteArray>& datagrams() {
        char buffer[4096];
        ssize_t n;
        while ((n = ::recv(fd_, buffer, sizeof buffer, 0)) > 0) received_ << QByteArray(buffer, n);
        return received_;
    }
    // The last STATUS= line so far; empty when none came.
    QString lastStatus() {
        QString status;
        for (const QByteArray& d : datagrams()) {
            for (const QByteArray& line : d.split('\n'))
                if (line.startsWith("STATUS=")) status = QString::fromUtf8(line.mid(7));
        }
        return status;
    }

private:
    QTemporaryDir dir_;
    QByteArray path_;
    int fd_ = -1;
    bool bound_ = false;
    QList<QByteArray> received_;
};

// A configuration file the test can rewrite while the service runs.
class ConfigFile {
public:
    explicit ConfigFile(const QByteArray& serverSection) { write(serverSection); }
    void write(const QByteArray& serverSection) {
        QFile file(path());
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write("[server]\n" + serverSection + '\n');
    }
    QString path() const { return dir_.filePath("parlomine.conf"); }

private:
    QTemporaryDir dir_;
};

// Starts parlomined on a free port with `config`, and waits until it listens.
struct Service {
    Service(const ConfigFile& config, const QStringList& environment = {}) {
        port = testsupport::freeLoopbackPort();
        process.start(PARLOMINED_BINARY,
                      {"--port", QString::number(port), "--config", config.path()}, environment);
        listening = process.waitListening(port);
    }
    // Waits until the log holds `text` after what it held at `from`.
    bool logs(const QString& text, qsizetype from = 0) {
        return waitFor([&] { return process.errors().indexOf(text, from) >= 0; }, 10000);
    }
    quint16 port = 0;
    ServerProcess process;
    bool listening = false;
};

std::unique_ptr<LoopbackClient> joined(quint16 port, const QString& name,
                                       const char* from = nullptr) {
    auto client = std::make_unique<LoopbackClient>(port, from);
    client->join(name);
    // Its own ENT, then LST.
    if (!client->waitForMessages(2)) return nullptr;
    return client;
}

// A reload while users chat: log_messages goes on for the connection already
// open, no one is disconnected; a bad file then changes nothing, says why,
// and systemd hears RELOADING=1 and READY=1 both times.
TEST(Reload, AppliesTheFileToOpenConnectionsAndKeepsTheSettingsWhenItIsBad) {
    NotifySocket notify;
    ASSERT_TRUE(notify.bound());
    ConfigFile config("log_messages = false");
    Service service(config, {notify.environment()});
    ASSERT_TRUE(service.listening) << service.process.errors().toStdString();
    auto ann = joined(service.port, "Ann");
    ASSERT_TRUE(ann);

    ann->say("Ann", "before the reload");
    ASSERT_TRUE(ann->waitForMessages(3));
    config.write("log_messages = true");
    qsizetype mark = service.process.errors().size();
    service.process.signal(SIGHUP);
    ASSERT_TRUE(service.logs("reloaded: settings from " + config.path(), mark))
        << service.process.errors().toStdString();
    ann->say("Ann", "after the reload");
    ASSERT_TRUE(service.logs("\"Ann\": after the reload"))
        << service.process.errors().toStdString();
    EXPECT_FALSE(service.process.errors().contains("before the reload"))
        << service.process.errors().toStdString();

    // A bad value: the reason in the log, the chat still logged, the service on.
    config.write("log_messages = true\nmax_message = lots");
    mark = service.process.errors().size();
    service.process.signal(SIGHUP);
    ASSERT_TRUE(service.logs("reload failed, the running settings stay: ", mark))
        << service.process.errors().toStdString();
    EXPECT_TRUE(service.logs("max_message: \"lots\" is not a size", mark));
    ann->say("Ann", "after the failed reload");
    EXPECT_TRUE(service.logs("\"Ann\": after the failed reload", mark));
    EXPECT_FALSE(ann->closedByServer());
    EXPECT_TRUE(service.process.running());

    // Twice RELOADING=1, each followed by READY=1.
    ASSERT_TRUE(waitFor(
        [&] {
            int reloads = 0, readyAfter = 0;
            for (const QByteArray& d : notify.datagrams()) {
                if (d.contains("RELOADING=1")) ++reloads;
                if (d.contains("READY=1") && reloads > 0) readyAfter = reloads;
            }
            return reloads == 2 && readyAfter == 2;
        },
        10000));
    EXPECT_TRUE(waitFor([&] { return notify.lastStatus().contains("reload failed"); }, 10000))
        << notify.lastStatus().toStdString();

    service.process.signal(SIGTERM);
    EXPECT_EQ(service.process.waitFinished(), 0);
}

// A new port waits for a restart, and the service says so; it keeps listening
// where it was.
TEST(Reload, ReportsThatANewPortNeedsARestart) {
    ConfigFile config("");
    ServerProcess process;
    const quint16 port = testsupport::freeLoopbackPort();
    config.write("port = " + QByteArray::number(port));
    process.start(PARLOMINED_BINARY, {"--config", config.path()});
    ASSERT_TRUE(process.waitListening(port)) << process.errors().toStdString();
    config.write("port = " + QByteArray::number(port == 65535 ? port - 1 : port + 1));
    process.signal(SIGHUP);
    EXPECT_TRUE(waitFor(
        [&] { return process.errors().contains("port changed; it takes effect at a restart"); },
        10000))
        << process.errors().toStdString();
    EXPECT_TRUE(testsupport::isListening(port));
    LoopbackClient ann(port);
    ann.join("Ann");
    EXPECT_TRUE(ann.waitForMessages(2));
}

// systemctl status shows who is here and what happened, from STATUS= lines
// sent while the counts change.
TEST(statusLine, ReportsUsersConnectionsRelayedDropsAndRefusals) {
    NotifySocket notify;
    ASSERT_TRUE(notify.bound());
    ConfigFile config("max_message = 100");
    Service service(config, {notify.environment()});
    ASSERT_TRUE(service.listening) << service.process.errors().toStdString();
    EXPECT_TRUE(waitFor(
        [&] {
            return notify.lastStatus().startsWith("0 users on 0 connections; 0 messages relayed");
        },
        10000))
        << notify.lastStatus().toStdString();

    auto ann = joined(service.port, "Ann");
    auto bob = joined(service.port, "Bob");
    ASSERT_TRUE(ann && bob);
    LoopbackClient lurker(service.port);  // connected, never joins
    ann->say("Ann", "one");
    bob->say("Bob", "two");
    // Too long: dropped as oversize.
    LoopbackClient loud(service.port);
    loud.send(QByteArray(200, 'x'));
    ASSERT_TRUE(loud.waitForClose());
    EXPECT_TRUE(waitFor(
        [&] {
            return notify.lastStatus() ==
                   "2 users on 3 connections; 2 messages relayed; dropped: 0 slow readers, 0 over "
                   "the "
                   "output budget, 1 oversize, 0 over the input budget; refused: 0";
        },
        10000))
        << notify.lastStatus().toStdString();

    service.process.signal(SIGTERM);
    EXPECT_EQ(service.process.waitFinished(), 0);
}

// Only the allowed networks get in: a connection from a second loopback
// address is closed with not a byte sent, counted and logged, while the
// allowed address joins and chats.
TEST(Allow, ClosesAConnectionFromOutsideWithNothingSent) {
    NotifySocket notify;
    ASSERT_TRUE(notify.bound());
    ConfigFile config("allow = 127.0.0.1/32, fd00::/8");
    Service service(config, {notify.environment()});
    ASSERT_TRUE(service.listening) << service.process.errors().toStdString();

    LoopbackClient outsider(service.port, "127.0.0.2");
    ASSERT_TRUE(outsider.isOpen()) << "no second loopback address here";
    outsider.join("Eve");
    EXPECT_TRUE(outsider.waitForClose());
    EXPECT_TRUE(outsider.received().isEmpty()) << outsider.received().toStdString();

    auto ann = joined(service.port, "Ann");
    ASSERT_TRUE(ann);
    ann->say("Ann", "hello");
    EXPECT_TRUE(ann->waitForMessages(3));
    EXPECT_TRUE(service.logs("refused 127.0.0.2: not in the networks allowed to connect"))
        << service.process.errors().toStdString();
    EXPECT_FALSE(service.process.errors().contains("Eve"));
    EXPECT_TRUE(
        waitFor([&] { return notify.lastStatus().endsWith("refused: 1 not allowed"); }, 10000))
        << notify.lastStatus().toStdString();

    // A reload that lets the second address in applies to the next connection.
    config.write("allow = 127.0.0.0/8");
    service.process.signal(SIGHUP);
    ASSERT_TRUE(service.logs("reloaded: "));
    auto eve = joined(service.port, "Eve", "127.0.0.2");
    EXPECT_TRUE(eve);
}

// The welcome: after its user list, the newcomer alone receives each line as
// a chat message from the server to everyone.
TEST(Welcome, GoesToTheNewcomerAloneAfterItsUserList) {
    ConfigFile config("welcome = Welcome to the office chat.\\nBe kind.");
    Service service(config);
    ASSERT_TRUE(service.listening) << service.process.errors().toStdString();

    auto ann = std::make_unique<LoopbackClient>(service.port);
    ann->join("Ann");
    ASSERT_TRUE(ann->waitForMessages(4));
    const QList<QByteArray> annGot = ann->messages();
    EXPECT_EQ(annGot[0],
              "ENT\x02"
              "Ann");
    EXPECT_TRUE(annGot[1].startsWith("LST\x02"));
    EXPECT_EQ(annGot[2],
              "MSG\x02"
              "Chat Server\x02"
              "Welcome to the office chat.\x02"
              "&All");
    EXPECT_EQ(annGot[3],
              "MSG\x02"
              "Chat Server\x02"
              "Be kind.\x02"
              "&All");

    auto bob = std::make_unique<LoopbackClient>(service.port);
    bob->join("Bob");
    ASSERT_TRUE(bob->waitForMessages(4));
    EXPECT_EQ(bob->messages()[2], annGot[2]);
    // Ann sees Bob come, and nothing else: a message of her own after it
    // proves nothing else was on its way.
    ann->say("Ann", "hi Bob");
    ASSERT_TRUE(ann->waitForMessages(6));
    const QList<QByteArray> later = ann->messages().mid(4);
    EXPECT_EQ(later, (QList<QByteArray>{"ENT\x02"
                                        "Bob",
                                        "MSG\x02"
                                        "Ann\x02"
                                        "hi Bob\x02"
                                        "&All"}));
}

// Without a welcome nothing changes on the wire: ENT, then LST, then nothing.
TEST(Welcome, WithoutOneNothingIsSent) {
    ConfigFile config("");
    Service service(config);
    ASSERT_TRUE(service.listening) << service.process.errors().toStdString();
    auto ann = joined(service.port, "Ann");
    ASSERT_TRUE(ann);
    ann->say("Ann", "only this");
    ASSERT_TRUE(ann->waitForMessages(3));
    EXPECT_EQ(ann->messages().size(), 3);
    EXPECT_EQ(ann->messages()[2],
              "MSG\x02"
              "Ann\x02"
              "only this\x02"
              "&All");
}

// Whether a TCP connection to `address`:`port` is taken.
bool connects(const char* address, quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    inet_pton(AF_INET, address, &addr.sin_addr);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// listen keeps the server to one address of the machine: the others are not
// listened on at all. A change waits for a restart.
TEST(Listen, KeepsTheServerToTheGivenAddress) {
    const quint16 port = testsupport::freeLoopbackPort();
    ConfigFile config("listen = 127.0.0.2\nport = " + QByteArray::number(port));
    ServerProcess process;
    process.start(PARLOMINED_BINARY, {"--config", config.path()});
    ASSERT_TRUE(process.waitListening(port)) << process.errors().toStdString();
    EXPECT_TRUE(process.errors().contains(
        QStringLiteral("listening on TCP port %1 of 127.0.0.2 only").arg(port)))
        << process.errors().toStdString();
    EXPECT_TRUE(connects("127.0.0.2", port));
    EXPECT_FALSE(connects("127.0.0.1", port));

    config.write("listen = 127.0.0.1\nport = " + QByteArray::number(port));
    process.signal(SIGHUP);
    EXPECT_TRUE(waitFor(
        [&] { return process.errors().contains("listen changed; it takes effect at a restart"); },
        10000))
        << process.errors().toStdString();
    EXPECT_TRUE(connects("127.0.0.2", port));
}

// The console reads its file again on SIGHUP too: a welcome set by a reload
// greets the next newcomer.
TEST(Reload, TheConsoleReadsItsFileAgainOnSighup) {
    const quint16 port = testsupport::freeLoopbackPort();
    ConfigFile config("");
    ServerProcess console;
    console.start(PARLOMINE_SERVER_BINARY, {"-platform", "offscreen", "--port",
                                            QString::number(port), "--config", config.path()});
    ASSERT_TRUE(console.waitListening(port)) << console.errors().toStdString();
    config.write("welcome = Reloaded.");
    console.signal(SIGHUP);
    ASSERT_TRUE(
        waitFor([&] { return console.errors().contains("reloaded the settings from"); }, 10000))
        << console.errors().toStdString();
    LoopbackClient ann(port);
    ann.join("Ann");
    ASSERT_TRUE(ann.waitForMessages(3)) << console.errors().toStdString();
    EXPECT_EQ(ann.messages()[2],
              "MSG\x02"
              "Chat Server\x02"
              "Reloaded.\x02"
              "&All");
    console.signal(SIGTERM);
    EXPECT_EQ(console.waitFinished(), 0);
}

}  // namespace
