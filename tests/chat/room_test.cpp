// The room alone: what the operator's list is told and what "LST" holds after
// each join and leave, for the rules that make the two differ.
#include "chat/room.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <variant>
#include <vector>

#include "platform/textcodec.h"
#include "support/namedrows.h"
#include "support/qtprinters.h"

namespace {

using testsupport::PrintTo;

const QString kServer = QStringLiteral("Chat Server");

// Records the list's steps as "+name" and "-name".
struct StepRecorder : chat::RoomView {
    QStringList calls;
    void userJoined(const QString& name) override { calls << "+" + name; }
    void userLeft(const QString& name) override { calls << "-" + name; }
};

struct Join {
    int index;
    QString name;
};
struct Leave {
    int index;
};
struct Clear {};

struct Step {
    std::variant<Join, Leave, Clear> what;
    QStringList calls;   // the list's steps this one makes, in order
    QStringList listed;  // the names "LST" holds after it, the server's first left out
};

struct RoomCase {
    const char* name;
    std::vector<Step> steps;
};

QByteArray lst(const QStringList& names) {
    return "LST\x02" + (QStringList{kServer} + names).join("\r\n").toLatin1() + '\x04';
}

class Room : public ::testing::TestWithParam<RoomCase> {};

TEST_P(Room, TellsTheListAndBuildsLstStepByStep) {
    StepRecorder view;
    chat::Room room(kServer, &view);
    EXPECT_EQ(room.listMessage(), lst({}));
    int number = 0;
    for (const Step& step : GetParam().steps) {
        ++number;
        view.calls.clear();
        if (const auto* join = std::get_if<Join>(&step.what)) {
            room.join(join->index, join->name);
        } else if (const auto* leave = std::get_if<Leave>(&step.what)) {
            room.leave(leave->index);
        } else {
            room.Clear();
        }
        EXPECT_EQ(view.calls, step.calls) << "step " << number;
        EXPECT_EQ(room.listMessage(), lst(step.listed)) << "step " << number;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chat, Room,
    ::testing::Values(
        RoomCase{"LstIsInSocketOrderWhateverTheJoinOrder",
                 {{Join{2, "bob"}, {"+bob"}, {"bob"}},
                  {Join{5, "eve"}, {"+eve"}, {"bob", "eve"}},
                  {Join{1, "ann"}, {"+ann"}, {"ann", "bob", "eve"}},
                  {Leave{2}, {"-bob"}, {"ann", "eve"}},
                  {Join{2, "cid"}, {"+cid"}, {"ann", "cid", "eve"}}}},
        // One entry for both; "LST" keeps both, as each joined.
        RoomCase{"NamesDifferingInCaseShareOneEntry",
                 {{Join{1, "Ann"}, {"+Ann"}, {"Ann"}},
                  {Join{2, "ANN"}, {"-ANN", "+ANN"}, {"Ann", "ANN"}},
                  {Leave{1}, {"-Ann"}, {"ANN"}},
                  {Leave{2}, {}, {}}}},
        RoomCase{"JoinAsTheServerTakesItsEntry",
                 {{Join{1, "chat server"}, {"-chat server", "+chat server"}, {"chat server"}},
                  {Leave{1}, {"-chat server"}, {}},
                  {Join{2, "CHAT SERVER"}, {"+CHAT SERVER"}, {"CHAT SERVER"}}}},
        // The empty name has an entry on the list but no line in "LST"; a
        // connection that never joined leaves under it.
        RoomCase{"EmptyNameGetsAnEntryButNoLine",
                 {{Join{1, ""}, {"+"}, {}},
                  {Join{2, "bob"}, {"+bob"}, {"bob"}},
                  {Leave{3}, {"-"}, {"bob"}},
                  {Leave{1}, {}, {"bob"}}}},
        RoomCase{"SecondJoinReplacesTheConnectionsOwnEntry",
                 {{Join{1, "ann"}, {"+ann"}, {"ann"}},
                  {Join{1, "bee"}, {"-ann", "+bee"}, {"bee"}},
                  {Join{1, "bee"}, {"-bee", "+bee"}, {"bee"}},
                  {Join{1, ""}, {"-bee", "+"}, {}},
                  {Join{1, "ann"}, {"-", "+ann"}, {"ann"}}}},
        // Joining under a listed name takes that entry too: the list then
        // holds one "bob" for two connections named so.
        RoomCase{"RejoinUnderAnotherConnectionsName",
                 {{Join{1, "ann"}, {"+ann"}, {"ann"}},
                  {Join{2, "bob"}, {"+bob"}, {"ann", "bob"}},
                  {Join{1, "bob"}, {"-ann", "-bob", "+bob"}, {"bob", "bob"}},
                  {Leave{2}, {"-bob"}, {"bob"}},
                  {Leave{1}, {}, {}}}},
        // Clearing tells the list nothing and gives the server its entry back.
        RoomCase{
            "ClearLeavesOnlyTheServersEntry",
            {{Join{1, "chat server"}, {"-chat server", "+chat server"}, {"chat server"}},
             {Join{2, "ann"}, {"+ann"}, {"chat server", "ann"}},
             {Clear{}, {}, {}},
             {Join{2, "ann"}, {"+ann"}, {"ann"}},
             {Join{1, "Chat Server"}, {"-Chat Server", "+Chat Server"}, {"Chat Server", "ann"}}}}),
    testsupport::RowName());

// Thousands of connections joining, rejoining and leaving in no order, with
// names of every width in the wire's code page: "LST" is always the server's
// name, then every listed name in index order.
TEST(RoomAtScale, LstFollowsJoinsAndLeavesInAnyOrder) {
    StepRecorder view;
    chat::Room room(kServer, &view);
    // Sockets fill from the bottom, so the lower half joins first, each half
    // in no order: the list's bookkeeping grows while it holds many names.
    std::vector<int> order(3000);
    for (int i = 0; i < int(order.size()); ++i) order[std::size_t(i)] = i + 1;
    std::mt19937 random(18);
    std::shuffle(order.begin(), order.begin() + 1500, random);
    std::shuffle(order.begin() + 1500, order.end(), random);
    // Characters outside the code page and a pair of surrogates go out as
    // '?', one byte for each UTF-16 unit.
    const QStringList tails{"", QStringLiteral("\u20AC"), QStringLiteral("\U0001F600x"), "abc"};
    std::map<int, QString> listed;
    const auto expected = [&] {
        QString text = kServer;
        for (const auto& [index, name] : listed) text += "\r\n" + name;
        return "LST\x02" + platform::encodeAnsi(text) + '\x04';
    };
    int step = 0;
    for (int index : order) {
        const QString name = "u" + QString::number(index) + tails[index % tails.size()];
        room.join(index, name);
        listed[index] = name;
        if (++step % 3 == 0) {  // someone listed earlier leaves or is renamed
            const int other = order[std::size_t(step / 2)];
            if (other % 2) {
                room.leave(other);
                listed.erase(other);
            } else if (listed.count(other)) {
                room.join(other, "r" + QString::number(other));
                listed[other] = "r" + QString::number(other);
            }
        }
        if (step % 250 == 0) {
            ASSERT_EQ(room.listMessage(), expected()) << "after step " << step;
        }
    }
    EXPECT_EQ(room.listMessage(), expected());
    room.Clear();
    room.join(5000, "last");
    EXPECT_EQ(room.listMessage(), lst({"last"}));
}

}  // namespace
