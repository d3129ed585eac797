// The console and the service write no files: a session of joins, chat and
// leaves leaves the home and XDG folders, the temporary folder and the
// working folder as empty as they were, and the configuration file as it was.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "support/freeport.h"
#include "support/loopbackclient.h"
#include "support/namedrows.h"
#include "support/qtprinters.h"
#include "support/serverprocess.h"
#include "support/waitfor.h"

namespace {

using testsupport::LoopbackClient;
using testsupport::PrintTo;
using testsupport::waitFor;

// One row of the parameterised test. The options come first on the command line, ahead of the port
// and configuration arguments that both programs get.
struct Program {
    const char* name;
    const char* binary;
    QStringList options;
};

class NoFiles : public ::testing::TestWithParam<Program> {};

// Every file and folder under `root`, by path.
QStringList everythingUnder(const QString& root) {
    QStringList found;
    // Hidden brings in dot files, and System brings in sockets, pipes and broken links. Without
    // NoDotAndDotDot an empty folder would still list its own dot entries and never compare equal
    // to an empty list.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
    return found;
}

TEST_P(NoFiles, ASessionLeavesTheUsersFoldersEmpty) {
    const Program& p = GetParam();
    QTemporaryDir scratch;
    const QStringList folders{"home", "config", "data", "cache", "state", "runtime", "tmp", "cwd"};
    for (const QString& f : folders) ASSERT_TRUE(QDir(scratch.path()).mkdir(f));
    // Mode 0700, which the XDG base directory specification demands of the runtime folder.
    QFile::setPermissions(scratch.filePath("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile config(scratch.filePath("parlomine.conf"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[server]\nlog_messages = true\nwelcome = Hello.\n");
    config.close();
    // Read after close(), because QFile buffers writes and a later flush would move the time.
    const QDateTime written = QFileInfo(config.fileName()).lastModified();

    const quint16 port = testsupport::freeLoopbackPort();
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Cuts the program off from the display, session bus, journal and service manager of whoever
    // runs the tests, so both rows start from the same surroundings.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "NOTIFY_SOCKET", "JOURNAL_STREAM",
                             "DBUS_SESSION_BUS_ADDRESS"})
        env.remove(name);
    env.insert("HOME", scratch.filePath("home"));
    env.insert("XDG_CONFIG_HOME", scratch.filePath("config"));
    env.insert("XDG_DATA_HOME", scratch.filePath("data"));
    env.insert("XDG_CACHE_HOME", scratch.filePath("cache"));
    env.insert("XDG_STATE_HOME", scratch.filePath("state"));
    env.insert("XDG_RUNTIME_DIR", scratch.filePath("runtime"));
    env.insert("TMPDIR", scratch.filePath("tmp"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(scratch.filePath("cwd"));
    program.start(p.binary, p.options + QStringList{"--port", QString::number(port), "--config",
                                                    config.fileName()});
    ASSERT_TRUE(program.waitForStarted(10000));
    // A started process is not yet a listening one, and the clients below need the port open.
    ASSERT_TRUE(waitFor([&] { return testsupport::isListening(port); }, 20000))
        << program.readAllStandardError().toStdString();

    {
        // The inner scope ends the session: both clients are destroyed at its closing brace, while
        // the program still runs, so their leaves belong to what is tested.
        LoopbackClient ann(port);
        LoopbackClient bob(port);
        ann.join("Ann");
        bob.join("Bob");
        ann.say("Ann", "hello Bob");
        bob.say("Bob", "hello Ann", "Ann");
        ASSERT_TRUE(waitFor([&] { return bob.received().contains("hello Ann"); }, 10000));
        ASSERT_TRUE(ann.waitForMessages(6, 10000)) << ann.received().toStdString();
    }
    testsupport::settle(300);  // the leaves are logged
    ::kill(pid_t(program.processId()), SIGTERM);
    // The folders are looked at only after the exit, so a file written during shutdown counts too.
    // Status 0 requires the program to handle SIGTERM and finish by itself.
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    for (const QString& f : folders)
        EXPECT_EQ(everythingUnder(scratch.filePath(f)), QStringList()) << f.toStdString();
    // Lists files only, as the eight folders made above stand here too; a backup or lock file
    // beside the configuration would show up.
    EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"parlomine.conf"});
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_EQ(config.readAll(), "[server]\nlog_messages = true\nwelcome = Hello.\n");
    // Catches a rewrite with identical bytes, which the comparison of contents lets through.
    EXPECT_EQ(QFileInfo(config.fileName()).lastModified(), written);
}

// The console runs on Qt's offscreen platform, since the test removes the display variables.
INSTANTIATE_TEST_SUITE_P(Programs, NoFiles,
                         ::testing::Values(Program{"Service", PARLOMINED_BINARY, {}},
                                           Program{"Console",
                                                   PARLOMINE_SERVER_BINARY,
                                                   {"-platform", "offscreen", "--exit-page", ""}}),
                         testsupport::RowName());

}  // namespace
