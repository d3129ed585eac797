// What the README promises, read from the README itself, and the promise
// that only the built program can keep: the port it listens on by default.
// The log's limits are checked against the same literal figures in
// tests/platform/richtextbox_test.cpp and tests/console/frmmain_test.cpp.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>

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
// its descriptors and the TCP tables of its own network namespace.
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
    for (const char* table : {"tcp", "tcp6"}) {
        QFile file(QString("/proc/%1/net/%2").arg(pid).arg(table));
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

// The console with no option but an empty configuration file of the test's
// own, in a network namespace of its own: a server that already runs on the
// machine holds 6677 in another namespace, not in this one.
TEST(Readme, ServerListensOnPort6677WithoutOptions) {
    ASSERT_FALSE(QStandardPaths::findExecutable("unshare").isEmpty())
        << "unshare (util-linux) gives the console a network of its own";
    QStringList arguments{"--net"};
    if (::geteuid() != 0) arguments << "--map-root-user";
    const testsupport::ProgramSettings own;
    apptest::Running server(
        "unshare", arguments + QStringList{PARLOMINE_SERVER_BINARY, "-platform", "offscreen",
                                           "--config", own.configFile()});
    ASSERT_TRUE(server.started);
    QSet<int> ports;
    testsupport::waitFor(
        [&] {
            ports = listeningPorts(server.process.processId());
            return !ports.isEmpty() || !server.running();
        },
        20000);
    EXPECT_EQ(ports, QSet<int>{6677}) << server.process.readAllStandardError().toStdString();
    server.signal(SIGTERM);
    EXPECT_TRUE(server.process.waitForFinished(20000));
}

}  // namespace
