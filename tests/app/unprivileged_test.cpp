// parlomined run as the unprivileged user it is under systemd: a port below
// the unprivileged ones is a setting that can never work, status 2, which the
// unit does not restart (status 1, a taken port, it does).
#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr uid_t kNobody = 65534;

TEST(Service, APortItMayNotUseEndsWithStatus2AsAnUnprivilegedUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to start it as another user";
    QFile start("/proc/sys/net/ipv4/ip_unprivileged_port_start");
    ASSERT_TRUE(start.open(QIODevice::ReadOnly));
    const int unprivileged = start.readAll().trimmed().toInt();
    if (unprivileged <= 1) GTEST_SKIP() << "every port may be used here";

    QTemporaryDir dir;
    QFile config(dir.filePath("parlomine.conf"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[server]\n");
    config.close();
    QFile::setPermissions(dir.path(),
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(config.fileName(), QFile::ReadOwner | QFile::ReadOther);

    QProcess daemon;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("NOTIFY_SOCKET");
    env.remove("JOURNAL_STREAM");
    daemon.setProcessEnvironment(env);
    // As a dynamic user: no supplementary groups, no capabilities.
    daemon.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(125);
    });
    daemon.start(PARLOMINED_BINARY,
                 {"--config", config.fileName(), "--port", QString::number(unprivileged - 1)});
    ASSERT_TRUE(daemon.waitForFinished(20000));
    const QString log = QString::fromLocal8Bit(daemon.readAllStandardError());
    EXPECT_EQ(daemon.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(daemon.exitCode(), 2) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("cannot listen on TCP port %1").arg(unprivileged - 1)))
        << log.toStdString();
    EXPECT_TRUE(log.contains("Permission denied")) << log.toStdString();
}

}  // namespace
