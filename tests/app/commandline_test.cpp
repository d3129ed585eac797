// The server's command line, tried on the built program itself.
#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <memory>

#include "support/freeport.h"
#include "support/loopbackclient.h"
#include "support/namedrows.h"
#include "support/waitfor.h"

namespace {

using testsupport::PrintTo;

struct Finished {
    int status = -1;
    QString out;
    QString err;
};

// Without any display or platform setting: help, version and errors must not
// need one, and a program that runs must have been told -platform itself.
QProcessEnvironment withoutDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
    return env;
}

Finished runServer(const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(withoutDisplay());
    process.start(PARLOMINE_SERVER_BINARY, arguments);
    Finished run;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

struct BadCase {
    const char* name;
    QStringList arguments;
    const char* message;
};

class BadArguments : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadArguments, SaysWhatIsWrongOnStderrAndExitsWithStatus2) {
    const Finished run = runServer(GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.startsWith("parlomine-server: ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(GetParam().message)) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("--help")) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, BadArguments,
    ::testing::Values(BadCase{"UnknownOption", {"--bogus"}, "Unknown option 'bogus'"},
                      BadCase{"PortZero", {"--port", "0"}, "\"0\" is not a port number"},
                      BadCase{"PortTooHigh", {"--port", "65536"}, "\"65536\" is not a port"},
                      BadCase{"PortNotANumber", {"--port=66x"}, "\"66x\" is not a port"},
                      BadCase{"PortSigned", {"--port", "+80"}, "\"+80\" is not a port"},
                      BadCase{"PortWithoutValue", {"--port"}, "Missing value after '--port'"},
                      BadCase{"StrayArgument", {"6677"}, "unexpected argument \"6677\""}),
    testsupport::RowName());

TEST(CommandLine, HelpListsThePortAndQtsPlatformOptionWithoutADisplay) {
    const Finished run = runServer({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.startsWith("Usage: parlomine-server [options]")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("--port <N>"));
    EXPECT_TRUE(run.out.contains("-platform offscreen"));
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

TEST(CommandLine, VersionNamesTheProgramAndItsVersion) {
    const Finished run = runServer({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, QString("parlomine-server %1\n").arg(PARLOMINE_VERSION));
}

TEST(CommandLine, ServesOnTheGivenPortOffscreenAndEndsOnSigterm) {
    const quint16 port = testsupport::freeLoopbackPort();
    ASSERT_NE(port, 0);
    QProcess server;
    server.setProcessEnvironment(withoutDisplay());
    server.start(PARLOMINE_SERVER_BINARY,
                 {"-platform", "offscreen", "--port", QString::number(port)});
    ASSERT_TRUE(server.waitForStarted(10000));

    // The listener is up some time after the process starts.
    std::unique_ptr<testsupport::LoopbackClient> client;
    testsupport::waitFor(
        [&] {
            client = std::make_unique<testsupport::LoopbackClient>(port);
            return client->isOpen() || server.state() == QProcess::NotRunning;
        },
        20000);
    ASSERT_TRUE(client && client->isOpen()) << server.readAllStandardError().toStdString();
    client->join("Ann");
    ASSERT_TRUE(client->waitForMessages(2, 10000));
    const QList<QByteArray> messages = client->messages();
    EXPECT_EQ(messages.at(0), QByteArray("ENT\x02"
                                         "Ann"));
    EXPECT_EQ(messages.at(1), QByteArray("LST\x02"
                                         "Chat Server\r\nAnn"));

    ::kill(pid_t(server.processId()), SIGTERM);
    ASSERT_TRUE(server.waitForFinished(20000));
    EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.exitCode(), 0);
    EXPECT_TRUE(client->waitForClose(10000));
}

}  // namespace
