// The list a newcomer receives while the room changes around it: the server
// keeps the message between joins, and every sequence below must still give
// exactly the list of who is there now.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "chat/protocol.h"
#include "platform/textcodec.h"
#include "support/namedrows.h"
#include "support/serverfixture.h"

using testsupport::LoopbackClient;
using testsupport::waitFor;
using testsupport::wire;

namespace {

using testsupport::PrintTo;

// One thing that happens to the room. Clients are numbered from 0 in the order
// they connect; names are wire bytes.
struct Step {
    enum Kind { Arrive, Join, Leave, CloseAll, JoinBehindBacklog } kind;
    int client = -1;
    QByteArray name;
};

// A new connection that does not join (yet).
Step arrive() {
    return {Step::Arrive, -1, {}};
}
// Client `client` sends "CON" with `name`: its first join or a rejoin.
Step join(int client, const QByteArray& name) {
    return {Step::Join, client, name};
}
// A new connection that joins at once.
Step join(const QByteArray& name) {
    return {Step::Join, -1, name};
}
Step leave(int client) {
    return {Step::Leave, client, {}};
}
// The operator's side closes every connection and listens again.
Step closeAll() {
    return {Step::CloseAll, -1, {}};
}
// A new connection whose output is held up behind a backlog it has not read:
// it joins, and its list is still queued at the server when the next steps
// run. It reads only at the end.
Step joinBehindBacklog(const QByteArray& name) {
    return {Step::JoinBehindBacklog, -1, name};
}

struct ListCase {
    const char* name;
    std::vector<Step> steps;
};

class UserList : public testsupport::ServerFixture, public ::testing::WithParamInterface<ListCase> {
protected:
    // After every join, the joining client's newest list is compared with the
    // list the room gives now: the server's name, then every joined
    // connection's name in socket order, separated by CR LF.
    void run(const Step& step) {
        switch (step.kind) {
            case Step::Arrive:
                arriveOne();
                break;
            case Step::Join: {
                const int client = step.client >= 0 ? step.client : arriveOne();
                const qsizetype seen = listsOf(client).size();
                clients[client]->send(wire("CON", {step.name}));
                ASSERT_TRUE(waitFor([&] { return listsOf(client).size() > seen; }));
                setName(client, step.name);
                EXPECT_EQ(listsOf(client).last(), expectedList()) << "client " << client;
                // The room's kept bytes are the list's text, built afresh.
                EXPECT_EQ("LST\x02" + platform::encodeAnsi(service.server.BuildUserList()),
                          expectedList());
                break;
            }
            case Step::Leave: {
                const qsizetype left = console.log.filter("has left the room.").size();
                clients[step.client]->close();
                ASSERT_TRUE(waitFor(
                    [&] { return console.log.filter("has left the room.").size() > left; }));
                names.erase(socketOf[step.client]);
                inUse.erase(socketOf[step.client]);
                break;
            }
            case Step::CloseAll:
                ASSERT_TRUE(service.server.StartListening());
                port = service.sockets.LocalPort(0);
                console.users = QStringList{testsupport::kServerName};
                names.clear();
                inUse.clear();
                break;
            case Step::JoinBehindBacklog:
                joinBehindBacklog(step.name);
                break;
        }
    }

    int arriveOne() {
        int socket = 1;
        while (inUse.count(socket)) ++socket;  // the lowest closed socket is reused
        inUse.insert(socket);
        socketOf.push_back(socket);
        clients.push_back(connect());
        return int(clients.size()) - 1;
    }

    void setName(int client, const QByteArray& name) {
        if (name.isEmpty()) {
            names.erase(socketOf[client]);
        } else {
            names[socketOf[client]] = name;
        }
    }

    QByteArray expectedList() const {
        QByteArray list = "LST\x02" + testsupport::kServerName.toLatin1();
        for (const auto& [socket, name] : names) list += "\r\n" + name;
        return list;
    }

    QList<QByteArray> listsOf(int client) {
        QList<QByteArray> lists;
        for (const QByteArray& m : clients[client]->messages())
            if (m.startsWith("LST")) lists << m;
        return lists;
    }

    void joinBehindBacklog(const QByteArray& name) {
        const int lazy = arriveOne();
        // Long chat messages that everyone but the lazy client reads, until
        // its kernel buffers are full and its queue at the server holds more
        // than a megabyte, far below its cap.
        const QString chat = chat::buildMessage(
            chat::Command::Chat, {"Chat Server", QString(60000, QChar('z')), "&All"});
        for (int i = 0; i < 400 && service.sockets.outputMemory() < 1024 * 1024; ++i) {
            service.server.Broadcast(chat);
            for (int c = 0; c < int(clients.size()); ++c)
                if (c != lazy) clients[c]->poll();
        }
        ASSERT_GE(service.sockets.outputMemory(), 1024 * 1024);
        clients[lazy]->send(wire("CON", {name}));
        ASSERT_TRUE(waitFor([&] { return console.log.contains(name + " has joined the room."); }));
        setName(lazy, name);
        unread.push_back({lazy, expectedList()});
    }

    std::vector<std::unique_ptr<LoopbackClient>> clients;
    std::vector<int> socketOf;                       // per client
    std::set<int> inUse;                             // sockets of open connections
    std::map<int, QByteArray> names;                 // socket -> joined name, if not empty
    std::vector<std::pair<int, QByteArray>> unread;  // client, the list it must receive
};

TEST_P(UserList, NewcomerReceivesWhoIsThereNow) {
    for (const Step& step : GetParam().steps) {
        run(step);
        if (HasFatalFailure()) return;
    }
    for (const auto& [client, list] : unread) {
        ASSERT_TRUE(waitFor([&] { return !listsOf(client).isEmpty(); }, 10000));
        EXPECT_EQ(listsOf(client).first(), list) << "client " << client;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ChatServer, UserList,
    ::testing::Values(
        ListCase{"JoinsInOrder", {join("ann"), join("bob"), join("carl")}},
        // The freed socket 2 is taken by a connection that has not joined,
        // so the next join lists above the one who left.
        ListCase{"LeaveThenJoinsAboveAndAtTheFreedSocket",
                 {join("ann"), join("Zo\xEB \x80\x81\xFF"), join("carl"), leave(1), arrive(),
                  join("eve"), join(3, "dan"), join("fay")}},
        ListCase{"LateJoinBelowTheLastListed",
                 {arrive(), join("bob"), join(0, "ann"), join("carl")}},
        ListCase{"RejoinUnderAnotherNameOrTheSameOrNone",
                 {join("ann"), join("bob"), join("carl"), join(1, "bee"), join(2, "sea"),
                  join(2, "sea"), join(0, ""), join("dan")}},
        ListCase{"ServersNameJoins", {join("Chat Server"), join("chat server"), join("ann")}},
        // Closing everything forgets who was listed, also when the next
        // join lands above the last socket that was.
        ListCase{"EveryoneClosedThenJoinsAgain",
                 {join("ann"), arrive(), arrive(), closeAll(), arrive(), join("carl")}},
        // The list is over the size that output queues share rather than
        // copy, so the lazy client's queue holds the very bytes the next
        // join extends.
        ListCase{
            "JoinWhileAQueueStillHoldsThePreviousList",
            {join(QByteArray(250, 'x')), join(QByteArray(250, 'y')), join(QByteArray(250, 'z')),
             join(QByteArray(250, 'w')), join(QByteArray(250, 'v')), join(QByteArray(250, 'u')),
             join(QByteArray(250, 't')), join(QByteArray(250, 's')), joinBehindBacklog("lazy"),
             join("next")}}),
    testsupport::RowName());

}  // namespace
