// libFuzzer target over the chat server's receiving path. The input plays the
// peers of a small connection table: which bytes arrive and how they are cut
// into arrivals, connects, closes and drops that free and reuse indexes, and
// further events inside the pump of a broadcast. A reference model checks that
// every complete message of every connection is handled exactly once, in
// order, and none once its connection's close has begun, and that every user
// list the server sends is the list of who is listed at that moment.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>

#include "fuzzsockets.h"
#include "platform/eventpump.h"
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
    bool joined = false;       // a CON with a name field was handled
    bool closeRaised = false;  // the close event was delivered
    bool leaving = false;      // the server closed the socket: its leave began
    bool abandoned = false;    // every socket was closed at once (shutdown)
    bool dropped = false;      // the server dropped the peer
};

class Harness {
public:
    explicit Harness(FuzzedDataProvider& input) : in_(input) {
        // A small cap, chosen by the input, so that a few bytes reach both
        // sides of it; the rule is the same at any length.
        cap_ = in_.ConsumeIntegralInRange<qsizetype>(4, 40);
        server_.setMaxMessage(cap_);
        server_.Attach(&sockets_, &pump_);
        pump_.setProbe([this] { nested(); });
        sockets_.onAccept = [this](int index) {
            connections_.emplace_back();
            connections_.back().stream.cap = cap_;
            current_[index] = int(connections_.size()) - 1;
        };
        sockets_.onClose = [this](int index) { closed(index); };
        sockets_.onDrop = [this](int index) {
            Connection* c = at(index);
            CHECK(c && c->stream.overflowed, "dropped a peer within the limits", index);
            c->dropped = true;
        };
        // The server keeps the list's bytes between joins; the text it builds
        // from the table on demand is what they must always encode.
        sockets_.onSend = [this](int index, const QByteArray& bytes) {
            if (!bytes.startsWith("LST")) return;
            CHECK(bytes == "LST\x02" + platform::encodeAnsi(server_.BuildUserList()) + '\x04',
                  "a user list that is not the room's", index);
        };
        server_.setDispatchObserver(
            [this](int index, const QString& message) { handled(index, message); });
        server_.StartListening();
        console_.users = QStringList{testsupport::kServerName};
    }

    void run() {
        while (in_.remaining_bytes() > 0) {
            step();
            checkSettled();
        }
        sockets_.raiseDroppedCloses(server_);
        checkSettled();
    }

private:
    static constexpr int kMaxSteps = 3;  // events one pump of a broadcast lets in
    static constexpr std::size_t kMaxConnections = 6;

    // One socket event, or the operator closing everything.
    void step() {
        switch (in_.ConsumeIntegralInRange(0, 6)) {
            case 0:
                // A small table, so that indexes are freed and reused often.
                if (current_.size() >= kMaxConnections) break;
                sockets_.pendingRequest = ++requests_;
                server_.ConnectionRequest(0, sockets_.pendingRequest);
                sockets_.pendingRequest = -1;
                break;
            case 1:
            case 2:
            case 3:
                arrive(pickConnected(), bytes(), false);
                break;
            case 4:
                arrive(pickConnected(), bytes(), true);  // last words and the close in one read
                break;
            case 5:
                sockets_.raiseDroppedCloses(server_);
                break;
            case 6:
                for (auto& [index, id] : current_) connections_[std::size_t(id)].abandoned = true;
                server_.StartListening();  // closes every socket first
                current_.clear();
                // The console starts its list afresh, with its own entry,
                // whenever it starts listening.
                console_.users = QStringList{testsupport::kServerName};
                break;
        }
    }

    // Events that come in while a broadcast lets pending events run.
    void nested() {
        const int steps = in_.ConsumeIntegralInRange(0, kMaxSteps);
        for (int i = 0; i < steps && in_.remaining_bytes() > 0; ++i) step();
        sockets_.raiseDroppedCloses(server_);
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
        const int high = sockets_.UBound();
        if (high == 0) return 0;
        const int index = in_.ConsumeIntegralInRange(1, high);
        return sockets_.State(index) == platform::SocketControl::Connected ? index : 0;
    }

    // As the real array reads: the data first, then the close if the peer
    // closed and the socket still serves the same connection.
    void arrive(int index, const QByteArray& data, bool thenClose) {
        if (index == 0) return;
        Connection* c = at(index);
        CHECK(c, "a connected socket without a connection", index);
        const quint32 serial = sockets_.Serial(index);
        if (thenClose) sockets_.peerClosed(index);
        if (!data.isEmpty()) {
            c->stream.arrive(data);
            sockets_.deliver(index, data);
            server_.DataArrival(index, data.size());
        }
        if (thenClose && sockets_.Serial(index) == serial) {
            c->closeRaised = true;
            server_.CloseEvent(index);
        }
    }

    void handled(int index, const QString& message) {
        Connection* c = at(index);
        CHECK(c, "a message on a socket with no connection", index);
        CHECK(!c->leaving, "a message handled after its connection's close began", index);
        CHECK(c->handled < c->stream.expected.size(), "a message handled that was never sent",
              index);
        CHECK(platform::encodeAnsi(message) == c->stream.expected[c->handled],
              "a message handled out of order, twice or altered", index);
        ++c->handled;
        if (message.startsWith("CON") && message.contains(QChar(2))) c->joined = true;
    }

    void closed(int index) {
        Connection* c = at(index);
        if (!c) return;
        c->leaving = true;
        if (!c->abandoned) {
            CHECK(c->closeRaised || c->dropped, "closed a connection nobody asked to close", index);
            CHECK(c->handled == c->stream.expected.size(),
                  "a connection left before its messages were handled", index);
        }
        current_.erase(index);
    }

    // Between two top-level events nothing is in flight: every complete
    // message has been handled, every raised close has been carried out, and
    // the user list holds at most one entry per joined connection.
    void checkSettled() {
        int joined = 0;
        for (const auto& [index, id] : current_) {
            const Connection& c = connections_[std::size_t(id)];
            CHECK(c.handled == c.stream.expected.size(), "a message was never handled", index);
            CHECK(!c.closeRaised, "a raised close was never carried out", index);
            CHECK(c.stream.overflowed == c.dropped, "the input cap was not applied", index);
            joined += c.joined;
        }
        CHECK(console_.users.size() <= 1 + joined, "more list entries than joined connections", 0);
        CHECK(console_.unmatchedLeaves == 0, "a leave for a name that was not listed", 0);
        for (const QString& user : console_.users)
            CHECK(!user.contains('\r') && !user.contains('\n'), "a list entry with a line break",
                  0);
    }

    Connection* at(int index) {
        const auto it = current_.find(index);
        return it == current_.end() ? nullptr : &connections_[std::size_t(it->second)];
    }

    FuzzedDataProvider& in_;
    testsupport::RecordingConsole console_;
    fuzz::FuzzSockets sockets_;
    platform::EventPump pump_;
    server::ChatServer server_{&console_, testsupport::kServerName};
    std::deque<Connection> connections_;  // stable addresses: handlers nest
    std::map<int, int> current_;          // socket index -> its connection
    qintptr requests_ = 0;
    qsizetype cap_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    Harness(input).run();
    return 0;
}
