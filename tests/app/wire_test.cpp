// The console and the service are the same server on the wire: one table of
// exchanges, run against each program as a process, byte for byte.
#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>
#include <memory>
#include <vector>

#include "support/freeport.h"
#include "support/loopbackclient.h"
#include "support/serverprocess.h"
#include "support/waitfor.h"

namespace {

using testsupport::LoopbackClient;
using testsupport::ServerProcess;

// One step of an exchange: client `client` connects, sends, or closes, then
// the test waits until that client holds `wait` messages (when it is not 0).
// A client connects only after the clients before it are served, so the
// server gives out its socket indexes, and the names in its lists, in order.
struct Step {
    enum Kind { Connect, Send, Close } kind;
    int client;
    QByteArray bytes;
    int wait = 0;
};

struct Exchange {
    const char* name;
    std::vector<Step> steps;
    // What each client has received at the end, terminators removed, and
    // whether the server closed it.
    std::vector<QList<QByteArray>> received;
    std::vector<bool> closedByServer;
};

QByteArray msg(const QByteArray& command, const QList<QByteArray>& fields) {
    return testsupport::wire(command, fields);
}

// A message as a client lists it: without its terminator.
QByteArray got(const QByteArray& command, const QList<QByteArray>& fields) {
    return msg(command, fields).chopped(1);
}

const QByteArray kList =
    "LST\x02"
    "Chat Server";

std::vector<Exchange> exchanges() {
    using S = Step;
    const QByteArray entAnn = got("ENT", {"Ann"});
    const QByteArray entBob = got("ENT", {"Bob"});
    // Windows-1252 bytes, the five unassigned ones among them, travel unchanged.
    const QByteArray high("Zo\xEB\x81\x8D\x8F\x90\x9D\xFF");
    return {
        {"JoinGetsItsOwnEntThenTheList",
         {S{S::Connect, 0, {}}, S{S::Send, 0, msg("CON", {"Ann"}), 2}},
         {{entAnn, kList + "\r\nAnn"}},
         {false}},
        {"ChatReachesEveryoneWhateverTheAddressee",
         {S{S::Connect, 0, {}}, S{S::Send, 0, msg("CON", {"Ann"}), 2}, S{S::Connect, 1, {}},
          S{S::Send, 1, msg("CON", {"Bob"}), 2},
          S{S::Send, 0, msg("MSG", {"Ann", "hi", "Bob"}), 4}},
         {{entAnn, kList + "\r\nAnn", entBob, got("MSG", {"Ann", "hi", "Bob"})},
          {entBob, kList + "\r\nAnn\r\nBob", got("MSG", {"Ann", "hi", "Bob"})}},
         {false, false}},
        // Only the last message is relayed: the others are forged, unknown,
        // or malformed, and the server answers none of them.
        {"ForgedUnknownAndMalformedMessagesAreDropped",
         {S{S::Connect, 0, {}}, S{S::Send, 0, msg("CON", {"Ann"}), 2},
          S{S::Send, 0,
            msg("MSG", {"Eve", "forged", "&All"}) +
                "XYZ\x02junk\x04"
                "MSG\x04"
                "CON\x04" +
                msg("MSG", {"Ann"}) + "\x04",
            0},
          S{S::Send, 0, msg("MSG", {"Ann", "real", "&All"}), 3}},
         {{entAnn, kList + "\r\nAnn", got("MSG", {"Ann", "real", "&All"})}},
         {false}},
        {"AMessageCutIntoPiecesArrivesWhole",
         {S{S::Connect, 0, {}}, S{S::Send, 0, "CO"}, S{S::Send, 0, "N\x02"}, S{S::Send, 0, "An"},
          S{S::Send, 0, "n\x04", 2}},
         {{entAnn, kList + "\r\nAnn"}},
         {false}},
        {"HighBytesTravelUnchanged",
         {S{S::Connect, 0, {}}, S{S::Send, 0, msg("CON", {high}), 2},
          S{S::Send, 0, msg("MSG", {high, high + "!", "&All"}), 3}},
         {{"ENT\x02" + high, kList + "\r\n" + high,
           "MSG\x02" + high + "\x02" + high + "!\x02&All"}},
         {false}},
        {"LeavingWithoutJoiningIsAnnouncedWithAnEmptyName",
         {S{S::Connect, 0, {}}, S{S::Send, 0, msg("CON", {"Ann"}), 2}, S{S::Connect, 1, {}},
          S{S::Close, 1, {}}, S{S::Send, 0, {}, 3}},
         {{entAnn, kList + "\r\nAnn", "LEA\x02"}, {}},
         {false, false}},
        {"ALeaveIsAnnouncedAndLeavesTheList",
         {S{S::Connect, 0, {}}, S{S::Send, 0, msg("CON", {"Ann"}), 2}, S{S::Connect, 1, {}},
          S{S::Send, 1, msg("CON", {"Bob"}), 2}, S{S::Close, 1, {}}, S{S::Send, 0, {}, 4},
          S{S::Connect, 2, {}}, S{S::Send, 2, msg("CON", {"Cy"}), 2}},
         {{entAnn, kList + "\r\nAnn", entBob, got("LEA", {"Bob"}), got("ENT", {"Cy"})},
          {entBob, kList + "\r\nAnn\r\nBob"},
          {got("ENT", {"Cy"}), kList + "\r\nAnn\r\nCy"}},
         {false, false, false}},
        // 64 KiB is the longest message; a peer that sends more is dropped.
        {"AnOverlongMessageDropsItsSender",
         {S{S::Connect, 0, {}}, S{S::Send, 0, msg("CON", {"Ann"}), 2}, S{S::Connect, 1, {}},
          S{S::Send, 1, msg("CON", {"Bob"}), 2}, S{S::Send, 1, QByteArray(64 * 1024 + 1, 'x')},
          S{S::Send, 0, {}, 4}},
         {{entAnn, kList + "\r\nAnn", entBob, got("LEA", {"Bob"})},
          {entBob, kList + "\r\nAnn\r\nBob"}},
         {false, true}},
    };
}

struct Program {
    const char* name;
    const char* binary;
    QStringList arguments;  // beside --port
};

// GoogleTest prints a row by its names rather than its bytes.
[[maybe_unused]] void PrintTo(const std::tuple<Program, Exchange>& row, std::ostream* os) {
    *os << std::get<0>(row).name << ' ' << std::get<1>(row).name;
}

class Wire : public ::testing::TestWithParam<std::tuple<Program, Exchange>> {};

TEST_P(Wire, ServerAnswersByteForByte) {
    const auto& [program, exchange] = GetParam();
    const quint16 port = testsupport::freeLoopbackPort();
    ASSERT_NE(port, 0);
    ServerProcess server;
    server.start(program.binary, QStringList(program.arguments)
                                     << "--port" << QString::number(port));
    ASSERT_TRUE(server.waitListening(port)) << server.errors().toStdString();

    std::vector<std::unique_ptr<LoopbackClient>> clients(exchange.received.size());
    for (const Step& step : exchange.steps) {
        auto& client = clients.at(std::size_t(step.client));
        switch (step.kind) {
            case Step::Connect:
                client = std::make_unique<LoopbackClient>(port);
                ASSERT_TRUE(client->isOpen());
                break;
            case Step::Send:
                client->send(step.bytes);
                break;
            case Step::Close:
                client->close();
                break;
        }
        if (step.wait) {
            ASSERT_TRUE(client->waitForMessages(step.wait))
                << "client " << step.client << " has " << client->messages().size();
        }
    }
    for (std::size_t i = 0; i < clients.size(); ++i) {
        if (exchange.closedByServer[i]) {
            EXPECT_TRUE(clients[i]->waitForClose()) << "client " << i;
        }
        if (!clients[i]->isOpen() && !exchange.closedByServer[i]) continue;  // closed by the test
        EXPECT_EQ(clients[i]->messages(), exchange.received[i]) << "client " << i;
    }
    server.signal(SIGTERM);
    EXPECT_EQ(server.waitFinished(), 0) << server.errors().toStdString();
}

// The console without a display, opening no page when it closes.
const Program kConsole{
    "Console", PARLOMINE_SERVER_BINARY, {"-platform", "offscreen", "--exit-page", ""}};
const Program kService{"Service", PARLOMINED_BINARY, {}};

INSTANTIATE_TEST_SUITE_P(Servers, Wire,
                         ::testing::Combine(::testing::Values(kConsole, kService),
                                            ::testing::ValuesIn(exchanges())),
                         [](const ::testing::TestParamInfo<Wire::ParamType>& row) {
                             return std::string(std::get<0>(row.param).name) + "_" +
                                    std::get<1>(row.param).name;
                         });

}  // namespace
