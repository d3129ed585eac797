// The server's command line, tried on the built program itself, and the
// parser's accepted edges.
#include "app/commandline.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <memory>

#include "programs.h"
#include "support/freeport.h"
#include "support/loopbackclient.h"
#include "support/namedrows.h"
#include "support/waitfor.h"

namespace {

using testsupport::PrintTo;

using apptest::Finished;

// Suits only arguments that make the program end by itself, such as a bad option, --help or
// --version. The tests that need a serving process start one of their own and end it with a
// signal.
Finished runServer(const QStringList& arguments) {
    return apptest::runToEnd(PARLOMINE_SERVER_BINARY, arguments);
}

struct BadCase {
    const char* name;
    QStringList arguments;
    // A fragment looked for anywhere in stderr, so a row may stop short of the full sentence, as
    // "is not a port" does.
    const char* message;
};

class BadArguments : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadArguments, SaysWhatIsWrongOnStderrAndExitsWithStatus2) {
    const Finished run = runServer(GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    // The complaint has to open with the program's name and point to --help, and stdout must stay
    // empty, so that whoever captures the output never takes an error for a result.
    EXPECT_TRUE(run.err.startsWith("parlomine-server: ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(GetParam().message)) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("--help")) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

// 0 and 65536 lie just outside the accepted range, whose ends 1 and 65535 AcceptedPorts covers.
// "+80" is refused although its value is in range, and "66x" although it begins with digits: the
// whole text has to be a plain number.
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

// The edges a port number may take, in both spellings of the option.
struct PortCase {
    const char* name;
    QStringList arguments;
    // What port() must return after the parse; for the row without arguments that is the default
    // given to addPortOption.
    quint16 port;
};

class AcceptedPorts : public ::testing::TestWithParam<PortCase> {};

TEST_P(AcceptedPorts, AreTakenAsGiven) {
    // The parser runs inside the test and no socket is opened, so port 1 can be tried without the
    // right to listen on it.
    app::CommandLine commandLine("parlomine-server", "test");
    commandLine.addPortOption("port", "Listen on TCP port N.", 6677);
    // The program's name goes first, as in argv. Accepted arguments give an empty result.
    EXPECT_EQ(commandLine.parse(QStringList{"parlomine-server"} + GetParam().arguments),
              std::nullopt);
    EXPECT_EQ(commandLine.port("port"), GetParam().port);
}

INSTANTIATE_TEST_SUITE_P(CommandLine, AcceptedPorts,
                         ::testing::Values(PortCase{"Lowest", {"--port", "1"}, 1},
                                           PortCase{"Highest", {"--port", "65535"}, 65535},
                                           PortCase{"WithEqualsSign", {"--port=6678"}, 6678},
                                           PortCase{
                                               "HighestWithEqualsSign", {"--port=65535"}, 65535},
                                           PortCase{"Default", {}, 6677}),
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
    // Declared before the process, so that it is destroyed after it, also when a failed ASSERT
    // leaves the test early.
    const testsupport::ProgramSettings settings;
    QProcess server;
    apptest::startWith(server, settings, PARLOMINE_SERVER_BINARY,
                       {"-platform", "offscreen", "--port", QString::number(port)});
    ASSERT_TRUE(server.waitForStarted(10000));

    // The listener is up some time after the process starts.
    std::unique_ptr<testsupport::LoopbackClient> client;
    // Each try makes a new client, as one that came too early stays unconnected. A server that has
    // ended also stops the wait, so a failed start shows at once and not after 20 seconds; the
    // check below tells the two outcomes apart.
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
    // The literal is split because \x takes every hex digit that follows: "\x02Ann" would be read
    // as the byte 0x2A and "nn". The C of "Chat Server" needs the same split.
    EXPECT_EQ(messages.at(0), QByteArray("ENT\x02"
                                         "Ann"));
    EXPECT_EQ(messages.at(1), QByteArray("LST\x02"
                                         "Chat Server\r\nAnn"));

    ::kill(pid_t(server.processId()), SIGTERM);
    ASSERT_TRUE(server.waitForFinished(20000));
    // A process killed by the signal's default action would be reported as CrashExit, so
    // NormalExit with code 0 shows that the program handled SIGTERM and left by itself.
    EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.exitCode(), 0);
    EXPECT_TRUE(client->waitForClose(10000));
}

// SIGINT (Ctrl+C in a terminal) takes the console's own exit: the exit page
// is opened, every client sees its connection end with nobody announced as
// leaving, and the program ends normally.
TEST(CommandLine, SigintOpensTheExitPageClosesTheConnectionsAndEnds) {
    const quint16 port = testsupport::freeLoopbackPort();
    ASSERT_NE(port, 0);
    apptest::Running server(PARLOMINE_SERVER_BINARY,
                            {"-platform", "offscreen", QString("--port=%1").arg(port)});
    ASSERT_TRUE(server.started);
    std::unique_ptr<testsupport::LoopbackClient> client;
    testsupport::waitFor(
        [&] {
            // As in the SIGTERM test, a fresh client for each try until one connects or the server
            // is gone.
            client = std::make_unique<testsupport::LoopbackClient>(port);
            return client->isOpen() || !server.running();
        },
        20000);
    ASSERT_TRUE(client && client->isOpen());
    client->join("Ann");
    ASSERT_TRUE(client->waitForMessages(2, 10000));

    server.signal(SIGINT);
    ASSERT_TRUE(server.process.waitForFinished(20000));
    EXPECT_EQ(server.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.process.exitCode(), 0);
    // The close comes before the look at the messages: once the connection has ended nothing more
    // can arrive, so a late LEA cannot slip past the loop.
    ASSERT_TRUE(client->waitForClose(10000));
    for (const QByteArray& m : client->messages())
        EXPECT_FALSE(m.startsWith("LEA")) << m.constData();
    // The program's opener is Qt's, which the offscreen platform cannot
    // serve: it says so on stderr, naming the page it was asked to open
    // (the exitpageaddress of frmMain.design).
    const QString err = QString::fromLocal8Bit(server.process.readAllStandardError());
    // The quotes are part of the match, so the address must agree to its last character.
    EXPECT_TRUE(err.contains("openUrl() for 'https://example.org/'")) << err.toStdString();
}

}  // namespace
