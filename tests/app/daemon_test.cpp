// parlomined run as a process: what it serves, what it logs, how it ends.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "support/freeport.h"
#include "support/loopbackclient.h"
#include "support/namedrows.h"
#include "support/programsettings.h"
#include "support/serverprocess.h"
#include "support/waitfor.h"

namespace {

using testsupport::LoopbackClient;
using testsupport::PrintTo;
using testsupport::ServerProcess;

struct Case {
    const char* name;
    const char* config;  // the [server] section's lines, or nullptr for an empty file
    bool portTaken;      // another socket listens on the port first
    int clients;         // joined as User0, User1, ... and said "hello" before the end
    int endSignal;       // sent once the clients have joined; 0: it ends by itself
    int status;
    QStringList logInOrder;  // what stderr holds, in this order (%1 the port)
    bool logsChat = false;   // the log shows what the clients said
};

class Daemon : public ::testing::TestWithParam<Case> {};

// Occupies a port as another program would.
struct Listener {
    explicit Listener(quint16 port) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(fd, 1) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~Listener() {
        if (fd >= 0) ::close(fd);
    }
    int fd = -1;
};

TEST_P(Daemon, ServesLogsAndEndsWithItsStatus) {
    const Case& c = GetParam();
    const quint16 port = testsupport::freeLoopbackPort();
    ASSERT_NE(port, 0);
    std::unique_ptr<Listener> other;
    if (c.portTaken) {
        other = std::make_unique<Listener>(port);
        ASSERT_GE(other->fd, 0);
    }
    QStringList arguments{"--port", QString::number(port)};
    QTemporaryDir dir;
    if (c.config) {
        QFile file(dir.filePath("parlomine.conf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[server]\n") + c.config + '\n');
        file.close();
        arguments << "--config" << file.fileName();
    }

    ServerProcess daemon;
    daemon.start(PARLOMINED_BINARY, arguments);
    std::vector<std::unique_ptr<LoopbackClient>> clients;
    if (c.clients > 0 || c.endSignal) {
        ASSERT_TRUE(daemon.waitListening(port)) << daemon.errors().toStdString();
        for (int i = 0; i < c.clients; ++i) {
            clients.push_back(std::make_unique<LoopbackClient>(port));
            const QString name = QStringLiteral("User%1").arg(i);
            clients.back()->join(name);
            clients.back()->say(name, "hello");
            // ENT of its own, LST, then its message back: handled.
            ASSERT_TRUE(clients.back()->waitForMessages(3)) << daemon.errors().toStdString();
        }
        daemon.signal(c.endSignal);
    }
    EXPECT_EQ(daemon.waitFinished(), c.status) << daemon.errors().toStdString();
    for (auto& client : clients) EXPECT_TRUE(client->waitForClose());

    const QString log = daemon.errors();
    qsizetype at = 0;
    for (const QString& expected : c.logInOrder) {
        const QString line = expected.contains("%1") ? expected.arg(port) : expected;
        const qsizetype found = log.indexOf(line, at);
        EXPECT_GE(found, 0) << "missing, or out of order: " << line.toStdString() << "\nin:\n"
                            << log.toStdString();
        if (found >= 0) at = found + line.size();
    }
    if (c.clients > 0) {
        EXPECT_EQ(log.contains("\"User0\": hello"), c.logsChat) << log.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Service, Daemon,
    ::testing::Values(
        Case{"FreePortServesAndLogsAJoin",
             nullptr,
             false,
             1,
             SIGTERM,
             0,
             {"settings from ", "listening on TCP port %1", "127.0.0.1:", " connected.",
              "\"User0\" (127.0.0.1:", ") has joined the room.", "stopped by SIGTERM"}},
        Case{"TakenPortEndsAtOnceWithStatus1",
             nullptr,
             true,
             0,
             0,
             1,
             {"cannot listen on TCP port %1", "Address already in use"}},
        Case{"BadSettingEndsWithStatus2",
             "max_message = lots",
             false,
             0,
             0,
             2,
             {"parlomined: ", "[server] max_message: \"lots\" is not a size"}},
        Case{"UnknownSettingEndsWithStatus2",
             "prot = 6678",
             false,
             0,
             0,
             2,
             {"parlomine.conf: [server] has no setting \"prot\""}},
        // The section is written by the test after "[server]": a second one.
        Case{"UnknownSectionEndsWithStatus2",
             "[sever]\nport = 6678",
             false,
             0,
             0,
             2,
             {"parlomine.conf: there is no section [sever]"}},
        Case{"FirstLineNamesTheFile",
             "",
             false,
             0,
             SIGTERM,
             0,
             {"settings from ", "parlomine.conf.", "listening on TCP port %1"}},
        Case{"SigtermClosesEveryConnectionWithStatus0",
             nullptr,
             false,
             3,
             SIGTERM,
             0,
             {"\"User2\" (127.0.0.1:", "stopped by SIGTERM"}},
        Case{"SigintEndsTheSameWay", nullptr, false, 1, SIGINT, 0, {"stopped by SIGINT"}},
        // The file names port 1; --port wins.
        Case{"OptionsWinOverTheFile",
             "port = 1\nlog_messages = yes",
             false,
             1,
             SIGTERM,
             0,
             {"listening on TCP port %1"},
             true}),
    testsupport::RowName());

// Chat text is the users' business: it reaches the log only when asked for,
// and never with control characters that could forge a line of their own.
TEST(Service, LogsChatTextOnlyWithLogMessagesAndEscapesControlCharacters) {
    for (const bool logMessages : {false, true}) {
        const quint16 port = testsupport::freeLoopbackPort();
        QStringList arguments{"--port", QString::number(port)};
        if (logMessages) arguments << "--log-messages";
        ServerProcess daemon;
        daemon.start(PARLOMINED_BINARY, arguments);
        ASSERT_TRUE(daemon.waitListening(port)) << daemon.errors().toStdString();
        LoopbackClient ann(port);
        ann.join("Ann");
        ann.say("Ann", "secret\nforged line");
        ASSERT_TRUE(ann.waitForMessages(3));
        daemon.signal(SIGTERM);
        EXPECT_EQ(daemon.waitFinished(), 0);
        const QString log = daemon.errors();
        EXPECT_EQ(log.contains("\"Ann\": secret\\x0aforged line"), logMessages)
            << log.toStdString();
        EXPECT_FALSE(log.contains("\nforged line")) << log.toStdString();
    }
}

// A machine in a cupboard has no display libraries: the service links QtCore
// and none of Qt's GUI modules.
TEST(Service, LinksNoneOfQtsGuiLibraries) {
    QProcess ldd;
    ldd.start("ldd", {PARLOMINED_BINARY});
    ASSERT_TRUE(ldd.waitForFinished(30000));
    const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    EXPECT_TRUE(libraries.contains("libQt6Core")) << libraries.toStdString();
    for (const char* gui : {"libQt6Gui", "libQt6Widgets", "libQt6Network"})
        EXPECT_FALSE(libraries.contains(gui)) << libraries.toStdString();
}

// Under systemd (Type=notify) the service says READY=1 once it listens.
TEST(Service, TellsSystemdItIsReadyOnceItListens) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("notify"));
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof addr.sun_path);
    std::copy(path.begin(), path.end(), addr.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    const quint16 port = testsupport::freeLoopbackPort();
    ServerProcess daemon;
    daemon.start(PARLOMINED_BINARY, {"--port", QString::number(port)},
                 {"NOTIFY_SOCKET=" + QString::fromLocal8Bit(path)});
    QByteArray received;
    ASSERT_TRUE(testsupport::waitFor([&] {
        char buffer[256];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) received.append(buffer, n);
        return received.contains("READY=1") || !daemon.running();
    }));
    EXPECT_TRUE(received.contains("READY=1")) << daemon.errors().toStdString();
    // Ready means listening: a client is served at once.
    EXPECT_TRUE(testsupport::isListening(port));
    daemon.signal(SIGTERM);
    EXPECT_EQ(daemon.waitFinished(), 0);
    ::close(fd);
}

// Under systemd, stderr is the journal (JOURNAL_STREAM names it): lines carry
// no time stamp of their own, and failures carry their priority ("<3>" an
// error), so that journalctl -p err shows them.
// The service with stderr as the journal: a file whose device and inode
// JOURNAL_STREAM names, as systemd names the stream it gives.
class JournalRun {
public:
    explicit JournalRun(const QStringList& arguments) {
        QFile log(path_);
        log.open(QIODevice::WriteOnly);
        struct stat st {};
        ::fstat(log.handle(), &st);
        QProcessEnvironment env = settings_.withHome(QProcessEnvironment::systemEnvironment());
        env.remove("NOTIFY_SOCKET");
        env.insert("JOURNAL_STREAM", QStringLiteral("%1:%2").arg(st.st_dev).arg(st.st_ino));
        process.setProcessEnvironment(env);
        process.setStandardErrorFile(path_, QIODevice::Append);
        process.start(PARLOMINED_BINARY, settings_.withConfig(arguments));
    }
    ~JournalRun() {
        process.kill();
        process.waitForFinished(5000);
    }
    QList<QByteArray> lines() const {
        QFile written(path_);
        return written.open(QIODevice::ReadOnly) ? written.readAll().split('\n')
                                                 : QList<QByteArray>{};
    }
    QProcess process;

private:
    testsupport::ProgramSettings settings_;
    QTemporaryDir dir_;
    QString path_ = dir_.filePath("journal");
};

TEST(Service, GivesTheJournalThePriorityOfAFailure) {
    const quint16 port = testsupport::freeLoopbackPort();
    Listener other(port);
    ASSERT_GE(other.fd, 0);
    JournalRun daemon({"--port", QString::number(port)});
    ASSERT_TRUE(daemon.process.waitForFinished(20000));
    EXPECT_EQ(daemon.process.exitCode(), 1);
    const QList<QByteArray> lines = daemon.lines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("settings from ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("<3>cannot listen on TCP port")) << lines[1].toStdString();
}

// Refusals and drops come from the server's own categories through Qt's
// messages: warnings, "<4>".
TEST(Service, GivesTheJournalThePriorityOfARefusal) {
    QTemporaryDir dir;
    QFile config(dir.filePath("parlomine.conf"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[server]\nallow = 127.0.0.1\n");
    config.close();
    const quint16 port = testsupport::freeLoopbackPort();
    JournalRun daemon({"--port", QString::number(port), "--config", config.fileName()});
    ASSERT_TRUE(testsupport::waitFor([&] { return testsupport::isListening(port); }, 20000));
    LoopbackClient outsider(port, "127.0.0.2");
    ASSERT_TRUE(outsider.isOpen());
    const QByteArray expected = "<4>parlomine.sockets: refused 127.0.0.2: not in the networks";
    EXPECT_TRUE(testsupport::waitFor(
        [&] {
            for (const QByteArray& line : daemon.lines())
                if (line.startsWith(expected)) return true;
            return false;
        },
        10000))
        << daemon.lines().join('\n').toStdString();
}

// The file the service reads without --config, as its --help names it.
QString defaultConfigFile() {
    QProcess help;
    help.start(PARLOMINED_BINARY, {"--help"});
    help.waitForFinished(20000);
    const QString text = QString::fromLocal8Bit(help.readAllStandardOutput()).simplified();
    const qsizetype from = text.indexOf("(default ");
    const qsizetype to = text.indexOf(';', from);
    return from < 0 || to < 0 ? QString() : text.mid(from + 9, to - from - 9);
}

// Without --config and without the default file the service says so and
// serves with the defaults. The machine may have a file there: the service
// then runs in a mount namespace of its own where an empty folder hides it.
TEST(Service, WithoutAFileSaysSoAndServesWithTheDefaults) {
    const QString file = defaultConfigFile();
    ASSERT_TRUE(file.endsWith("/parlomine.conf")) << file.toStdString();
    const QString folder = QFileInfo(file).path();
    const quint16 port = testsupport::freeLoopbackPort();
    QString program = PARLOMINED_BINARY;
    QStringList arguments{"--port", QString::number(port)};
    if (QFileInfo::exists(folder)) {
        if (QStandardPaths::findExecutable("unshare").isEmpty())
            GTEST_SKIP() << folder.toStdString() << " exists and unshare is missing to hide it";
        QStringList unshare{"--mount", "--propagation", "private"};
        if (::geteuid() != 0) unshare << "--map-root-user";
        arguments =
            unshare +
            QStringList{"sh", "-c", "mount -t tmpfs tmpfs \"$0\" && exec \"$@\"", folder, program} +
            arguments;
        program = "unshare";
    }
    const testsupport::ProgramSettings settings;
    QProcess daemon;
    QProcessEnvironment env = settings.withHome(QProcessEnvironment::systemEnvironment());
    env.remove("NOTIFY_SOCKET");
    env.remove("JOURNAL_STREAM");
    daemon.setProcessEnvironment(env);
    daemon.start(program, arguments);
    ASSERT_TRUE(daemon.waitForStarted(10000));
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return testsupport::isListening(port) || daemon.state() == QProcess::NotRunning; },
        20000));
    ::kill(pid_t(daemon.processId()), SIGTERM);
    ASSERT_TRUE(daemon.waitForFinished(20000));
    const QString log = QString::fromLocal8Bit(daemon.readAllStandardError());
    EXPECT_EQ(daemon.exitCode(), 0) << log.toStdString();
    EXPECT_TRUE(log.section('\n', 0, 0)
                    .contains("no configuration file (" + file + " not found); the defaults"))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("listening on TCP port %1").arg(port)))
        << log.toStdString();
}

// A port the service may never use is a bad setting: status 2, which the
// unit does not restart, rather than 1, which it would restart in a loop.
TEST(Service, APortItMayNotUseEndsWithStatus2) {
    QFile start("/proc/sys/net/ipv4/ip_unprivileged_port_start");
    const int unprivileged =
        start.open(QIODevice::ReadOnly) ? start.readAll().trimmed().toInt() : 1024;
    if (::geteuid() == 0 || unprivileged <= 1) GTEST_SKIP() << "every port may be used here";
    ServerProcess daemon;
    daemon.start(PARLOMINED_BINARY, {"--port", QString::number(unprivileged - 1)});
    EXPECT_EQ(daemon.waitFinished(), 2) << daemon.errors().toStdString();
    EXPECT_TRUE(daemon.errors().contains("Permission denied")) << daemon.errors().toStdString();
}

}  // namespace
