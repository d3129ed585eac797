// libFuzzer target over the chat server's receiving path, in explicit passes
// of the socket array. The input plays the peers of a small connection table
// between passes: connects, bytes cut into writes, closes, a restart of the
// listener; and it chooses how much a pass reads and handles, so that
// messages stay in flight across passes. A reference model checks that
//   - every complete message of every connection is handled exactly once, in
//     order, and none once its connection's close has begun;
//   - no connection is read while messages of its own wait to be handled;
//   - every broadcast goes to every socket, in ascending index, and says what
//     the model says it must (the arrival, the chat line, the leave);
//   - every user list names exactly who the model says is present;
//   - once the peers stop, a few passes leave nothing waiting, and the
//     console's list is who joined.
#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <set>

#include "fuzzsockets.h"
#include "platform/textcodec.h"
#include "server/chatserver.h"
#include "streammodel.h"
#include "support/recordingconsole.h"

namespace {

[[noreturn]] void fail(const char* what, int index) {
    std::fprintf(stderr, "model violated: %s (socket %d)\n", what, index);
    std::abort();
}

#define CHECK(cond, what, index)        \
    do {                                \
        if (!(cond)) fail(what, index); \
    } while (0)

struct Connection {
    fuzz::StreamModel stream;
    qsizetype handled = 0;
    bool joined = false;     // a CON with a name field was handled
    bool leaving = false;    // the server closed the socket: its leave began
    bool abandoned = false;  // every socket was closed at once (restart)
    bool dropped = false;    // the server dropped the peer
    QByteArray name;         // the name of its last join, as the room knows it
};

// A name as the room keeps it: the user list separates names by CR LF.
QByteArray withoutLineBreaks(QByteArray name) {
    return name.replace('\r', ' ').replace('\n', ' ');
}

class Harness {
public:
    explicit Harness(FuzzedDataProvider& input) : in_(input) {
        // A small cap, chosen by the input, so that a few bytes reach both
        // sides of it; the rule is the same at any length. A pass reads and
        // handles little, so that work waits across passes.
        cap_ = in_.ConsumeIntegralInRange<qsizetype>(4, 40);
        chunk_ = in_.ConsumeIntegralInRange(1, 48);
        server_.setMaxMessage(cap_);
        server_.setPassBudget(in_.ConsumeIntegralInRange(1, 6), std::chrono::microseconds{0});
        // Mostly an input budget so small that it is near most of the time,
        // so that its holds, its read limit and its drops take turns with
        // everything else.
        if (in_.ConsumeBool()) server_.setInputBudget(in_.ConsumeIntegralInRange(24, 400));
        server_.attach(&sockets_);
        sockets_.onAccept = [this](int index) {
            connections_.emplace_back();
            connections_.back().stream.cap = cap_;
            current_[index] = int(connections_.size()) - 1;
        };
        sockets_.onClose = [this](int index) { closed(index); };
        sockets_.onDrop = [this](int index, platform::DropReason reason) {
            Connection* c = at(index);
            CHECK(c, "dropped a socket with no connection", index);
            if (reason == platform::DropReason::InputBudget) {
                // Only a message still arriving is given up; the ones it
                // completed before are still handled, and nothing after.
                CHECK(!c->stream.overflowed && !c->stream.piece.isEmpty(),
                      "dropped for the input budget with no unfinished message", index);
                c->stream.overflowed = true;
            }
            CHECK(c->stream.overflowed, "dropped a peer within the limits", index);
            c->dropped = true;
        };
        // The model follows what the server reads, as it reads it.
        sockets_.onRead = [this](int index, const QByteArray& bytes) {
            Connection* c = at(index);
            CHECK(c, "read a socket with no connection", index);
            CHECK(c->handled == c->stream.expected.size(),
                  "a connection read while messages of its own wait", index);
            c->stream.arrive(bytes);
        };
        sockets_.onSend = [this](int index, const QByteArray& bytes) { sent(index, bytes); };
        server_.setDispatchObserver(
            [this](int index, const QByteArray& message) { handled(index, message); });
        server_.StartListening();
        console_.users = QStringList{testsupport::kServerName};
    }

    void run() {
        while (in_.remaining_bytes() > 0) {
            const int actions = in_.ConsumeIntegralInRange(0, 3);
            for (int i = 0; i < actions && in_.remaining_bytes() > 0; ++i) act();
            pass();
        }
        // The peers are quiet now: passes finish what waits, a bounded
        // number of them, since each handles at least one message or reads.
        for (int i = 0; i < 100000 && busy(); ++i) pass();
        CHECK(!busy(), "work still waiting after the peers stopped", 0);
        checkSettled();
    }

private:
    static constexpr std::size_t kMaxConnections = 6;

    // One thing a peer or the operator does between two passes.
    void act() {
        switch (in_.ConsumeIntegralInRange(0, 7)) {
            case 0:
                // A small table, so that indexes are freed and reused often.
                if (current_.size() + std::size_t(sockets_.connecting()) < kMaxConnections)
                    sockets_.connectPeer();
                break;
            case 1:
            case 2:
            case 3:
            case 4:
                send(pickConnected(), bytes());
                break;
            case 5:
                send(pickConnected(), bytes());
                closePeer(pickConnected());
                break;
            case 6:
                closePeer(pickConnected());
                break;
            case 7:
                if (in_.ConsumeIntegralInRange(0, 3) != 0) break;  // rarely
                for (auto& [index, id] : current_) connections_[std::size_t(id)].abandoned = true;
                server_.StartListening();  // closes every socket first
                current_.clear();
                // The console starts its list afresh, with its own entry,
                // whenever it starts listening.
                console_.users = QStringList{testsupport::kServerName};
                nameClash_ = false;
                break;
        }
    }

    void pass() {
        workLeft_ = sockets_.pass(server_, chunk_);
        CHECK(broadcastAt_ == 0, "a broadcast left unfinished", 0);
        CHECK(expected_.empty(), "a broadcast that never came", 0);
        // Whoever has complete messages waiting is not read until they are
        // handled.
        for (const auto& [index, id] : current_) {
            const Connection& c = connections_[std::size_t(id)];
            if (c.leaving || sockets_.State(index) != platform::SocketControl::Connected) continue;
            if (c.handled < c.stream.expected.size())
                CHECK(sockets_.held(index), "messages wait and the connection is not held", index);
        }
    }

    bool busy() const {
        if (workLeft_ || sockets_.connecting() > 0) return true;
        for (const auto& [index, id] : current_)
            if (sockets_.readable(index)) return true;
        return false;
    }

    QByteArray bytes() {
        // Mostly the protocol's own letters, so that messages form often.
        static constexpr char kAlphabet[] =
            "MSGCON\x02\x04\x02\x04"
            "a\r\nx";
        const std::size_t length = in_.ConsumeIntegralInRange<std::size_t>(0, 24);
        QByteArray out;
        for (std::size_t i = 0; i < length && in_.remaining_bytes() > 0; ++i) {
            const auto b = in_.ConsumeIntegral<quint8>();
            out += b < 224 ? kAlphabet[b % (sizeof kAlphabet - 1)] : char(b);
        }
        return out;
    }

    int pickConnected() {
        const int high = sockets_.upperBound();
        if (high == 0) return 0;
        const int index = in_.ConsumeIntegralInRange(1, high);
        return sockets_.State(index) == platform::SocketControl::Connected && at(index) ? index : 0;
    }

    void send(int index, const QByteArray& data) {
        if (index == 0 || data.isEmpty() || closedByPeer_.count(index)) return;
        sockets_.peerSends(index, data);
    }

    void closePeer(int index) {
        if (index == 0) return;
        closedByPeer_.insert(index);
        sockets_.peerCloses(index);
    }

    void sent(int index, const QByteArray& bytes) {
        if (bytes.startsWith("LST")) {
            CHECK(broadcastAt_ == 0, "a user list inside a broadcast", index);
            CHECK(index == joining_, "a user list to someone who did not join", index);
            CHECK(bytes == "LST\x02" + userList() + '\x04', "a user list that is not the room's",
                  index);
            joining_ = 0;
            return;
        }
        // A broadcast goes to every socket, 1 to the highest, in that order,
        // with nothing in between.
        if (broadcastAt_ == 0) {
            CHECK(index == 1, "a broadcast that does not start at the first socket", index);
            CHECK(!expected_.empty(), "a broadcast the model did not expect", index);
            CHECK(bytes == expected_.front(), "a broadcast that says the wrong thing", index);
            broadcast_ = bytes;
            expected_.pop_front();
        } else {
            CHECK(index == broadcastAt_ + 1 && bytes == broadcast_,
                  "a broadcast that skipped or repeated a socket", index);
        }
        broadcastAt_ = index == sockets_.upperBound() ? 0 : index;
    }

    void handled(int index, const QByteArray& message) {
        Connection* c = at(index);
        CHECK(c, "a message on a socket with no connection", index);
        CHECK(!c->leaving, "a message handled after its connection's close began", index);
        CHECK(c->handled < c->stream.expected.size(), "a message handled that was never sent",
              index);
        const QByteArray raw = c->stream.expected[c->handled];
        CHECK(message == raw, "a message handled out of order, twice or altered", index);
        ++c->handled;
        const QList<QByteArray> fields = raw.split('\x02');
        if (raw.startsWith("CON") && fields.size() > 1) {
            join(index, *c, withoutLineBreaks(fields[1]));
        } else if (raw.startsWith("MSG") && fields.size() >= 3) {
            // Only a joined user speaks, and only as itself.
            const QByteArray sender = withoutLineBreaks(fields[1]);
            if (c->name.isEmpty() || sender != c->name) return;
            QList<QByteArray> relayed = fields;
            relayed[1] = sender;
            expected_.push_back(relayed.join('\x02') + '\x04');
        }
    }

    void join(int index, Connection& c, const QByteArray& name) {
        c.joined = true;
        c.name = name;
        expected_.push_back("ENT\x02" + name + '\x04');
        joining_ = index;
        // Names are one user whatever their case: a second connection under
        // a listed name takes over its single entry, which the first one's
        // leave then removes. Every connection that has not joined leaves
        // under the empty name. Past such a clash the console's list is
        // bounded from above only.
        const QString key = listKey(name);
        if (key.isEmpty() || key == listKey(platform::encodeAnsi(testsupport::kServerName)))
            nameClash_ = true;
        for (const auto& [other, id] : current_) {
            const Connection& o = connections_[std::size_t(id)];
            if (other != index && o.joined && listKey(o.name) == key) nameClash_ = true;
        }
    }

    static QString listKey(const QByteArray& name) { return platform::decodeAnsi(name).toLower(); }

    // The user list, worked out from the model alone: the server's name, then
    // the name of every connection still present that joined under a
    // non-empty name, in ascending socket index, separated by CR LF.
    QByteArray userList() const {
        QByteArray list = platform::encodeAnsi(testsupport::kServerName);
        for (const auto& [index, id] : current_) {
            const Connection& c = connections_[std::size_t(id)];
            if (!c.leaving && !c.name.isEmpty()) list += "\r\n" + c.name;
        }
        return list;
    }

    void closed(int index) {
        Connection* c = at(index);
        if (!c) return;
        c->leaving = true;
        if (!c->abandoned) {
            CHECK(c->dropped || closedByPeer_.count(index),
                  "closed a connection nobody asked to close", index);
            CHECK(c->handled == c->stream.expected.size(),
                  "a connection left before its messages were handled", index);
            expected_.push_back("LEA\x02" + c->name + '\x04');
        }
        current_.erase(index);
        closedByPeer_.erase(index);
    }

    // Once nothing waits: every complete message has been handled, every
    // close has been carried out, and the console lists one entry per joined
    // connection.
    void checkSettled() {
        int joined = 0;
        for (const auto& [index, id] : current_) {
            const Connection& c = connections_[std::size_t(id)];
            CHECK(c.handled == c.stream.expected.size(), "a message was never handled", index);
            CHECK(!closedByPeer_.count(index), "a close was never carried out", index);
            CHECK(c.stream.overflowed == c.dropped, "the input cap was not applied", index);
            joined += c.joined;
        }
        CHECK(console_.users.size() <= 1 + joined, "more list entries than joined connections", 0);
        if (!nameClash_) {
            QStringList expected{listKey(platform::encodeAnsi(testsupport::kServerName))};
            for (const auto& [index, id] : current_) {
                const Connection& c = connections_[std::size_t(id)];
                if (c.joined) expected << listKey(c.name);
            }
            QStringList listed;
            for (const QString& user : console_.users) listed << user.toLower();
            expected.sort();
            listed.sort();
            CHECK(listed == expected, "the console's list is not who joined", 0);
        }
        CHECK(console_.unmatchedLeaves == 0, "a leave for a name that was not listed", 0);
        for (const QString& user : console_.users)
            CHECK(!user.contains('\r') && !user.contains('\n'), "a list entry with a line break",
                  0);
    }

    Connection* at(int index) {
        const auto it = current_.find(index);
        return it == current_.end() ? nullptr : &connections_[std::size_t(it->second)];
    }
    const Connection* at(int index) const {
        const auto it = current_.find(index);
        return it == current_.end() ? nullptr : &connections_[std::size_t(it->second)];
    }

    FuzzedDataProvider& in_;
    testsupport::RecordingConsole console_;
    fuzz::FuzzSockets sockets_;
    server::ChatServer server_{&console_, testsupport::kServerName};
    std::deque<Connection> connections_;  // stable addresses
    std::map<int, int> current_;          // socket index -> its connection
    std::set<int> closedByPeer_;
    std::deque<QByteArray> expected_;  // broadcasts the model expects, in order
    QByteArray broadcast_;             // the one under way
    int broadcastAt_ = 0;              // the last socket it went to; 0: none under way
    int joining_ = 0;                  // the socket whose user list is due
    qsizetype cap_ = 0;
    int chunk_ = 1;
    bool workLeft_ = false;
    bool nameClash_ = false;  // two present connections joined under one name
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    Harness(input).run();
    return 0;
}
