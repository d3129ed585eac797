// What the README promises, read from the README itself, and the promise
// that only the built program can keep: the port it listens on by default.
// The log's limits are checked against the same literal figures in
// tests/platform/richtextbox_test.cpp and tests/console/frmmain_test.cpp.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include "programs.h"
#include "support/waitfor.h"

namespace {

QString readme() {
    QFile file(QStringLiteral(PARLOMINE_SOURCE_DIR) + "/README.md");
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Sentences run over line ends: compare them as one line.
    return QString::fromUtf8(file.readAll()).simplified();
}

// The figures the tests hold the program to are the README's own.
TEST(Readme, StatesThePortAndTheLogsLimitsTheTestsCheck) {
    const QString text = readme();
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains("Clients connect on TCP port 6677"));
    EXPECT_TRUE(text.contains("The console listens on TCP port 6677 on every address"));
    EXPECT_TRUE(text.contains("keeps its newest 20000 lines, at most 32 MiB of text"));
    EXPECT_TRUE(
        text.contains("a line longer than 4000 characters shows there cut, with an ellipsis"));
}

// The TCP ports that process `pid` listens on, from the socket inodes among
// its descriptors and the kernel's tables of TCP sockets.
QSet<int> listeningPorts(qint64 pid) {
    QSet<QString> inodes;
    const QDir fds(QString("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System)) {
        // The link reads "socket:[inode]".
        const QString link = QFile::symLinkTarget(fds.filePath(fd));
        const qsizetype open = link.indexOf("socket:[");
        if (open >= 0) inodes << link.mid(open + 8).chopped(1);
    }
    QSet<int> ports;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(table);
        if (!file.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : file.readAll().split('\n')) {
            // sl local rem st tx:rx tr:when retrnsmt uid timeout inode ...
            const QList<QByteArray> f = line.simplified().split(' ');
            if (f.size() < 10 || f[3] != "0A") continue;  // 0A: listening
            if (!inodes.contains(QString::fromLatin1(f[9]))) continue;
            ports << f[1].split(':').value(1).toInt(nullptr, 16);
        }
    }
    return ports;
}

// Whether any process listens on `port` now.
bool anyoneListensOn(int port) {
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(table);
        if (!file.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> f = line.simplified().split(' ');
            if (f.size() >= 4 && f[3] == "0A" &&
                f[1].split(':').value(1).toInt(nullptr, 16) == port)
                return true;
        }
    }
    return false;
}

TEST(Readme, ServerListensOnPort6677WithoutOptions) {
    // The machine is shared: a server someone else started may hold the port.
    if (anyoneListensOn(6677)) GTEST_SKIP() << "port 6677 is taken on this machine";
    apptest::Running server(PARLOMINE_SERVER_BINARY, {"-platform", "offscreen"});
    ASSERT_TRUE(server.started);
    QSet<int> ports;
    testsupport::waitFor(
        [&] {
            ports = listeningPorts(server.process.processId());
            return !ports.isEmpty() || !server.running();
        },
        20000);
    if (ports.isEmpty() && anyoneListensOn(6677)) GTEST_SKIP() << "port 6677 was taken meanwhile";
    EXPECT_EQ(ports, QSet<int>{6677});
    server.signal(SIGTERM);
    EXPECT_TRUE(server.process.waitForFinished(20000));
}

}  // namespace
