// SocketArray: the socket control array on Linux, on non-blocking sockets and
// one epoll instance. Internal to platform/ and its users through SocketControl.
//
// Qt watches only the epoll descriptor (one QSocketNotifier), so a pass of the
// event loop costs the same with ten or ten thousand idle connections. Output
// is queued per socket (OutputQueue) and written with one call per socket at
// the end of each pass and before the loop sleeps, a millisecond's worth at a
// time, at once when a queue grows past kFlushThreshold, and the rest by a
// later slice once the kernel has room (EPOLLOUT). Memory for output is bounded
// per peer and over all peers. Nothing here runs the event loop: passes run
// from a zero-time timer, started when epoll has events and again while work
// is left, so window and timer events run between them.
#pragma once

#include <QObject>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/sockets/addresses.h"
#include "platform/sockets/networklist.h"
#include "platform/sockets/outputqueue.h"
#include "platform/sockets/socketcontrol.h"

class QSocketNotifier;
class QTimer;

namespace platform {

class SocketArray final : public QObject, public SocketControl {
    Q_OBJECT
public:
    // A queue this long is written at once instead of at the end of the batch.
    // Longer would mean fewer writes, but in a join storm every client's queue
    // grows at once: a few KiB each keeps them in the processor's caches.
    static constexpr qsizetype kFlushThreshold = 8 * 1024;
    // Each socket's own threshold, from kFlushThreshold to twice it. Queues
    // that get the same broadcasts fill in step: with one threshold for all,
    // one join of a storm wrote every queue at once (20,000 writes, a quarter
    // of a second in one handler, the window frozen). Spread, each message
    // writes a sixty-fourth of them.
    static constexpr qsizetype flushThreshold(int index) {
        return kFlushThreshold + (index % 64) * (kFlushThreshold / 64);
    }
    // Output memory after a burst past which the allocator is asked to give
    // freed memory back to the system once the queues have drained.
    static constexpr qsizetype kTrimAfter = 16 * 1024 * 1024;
    // While output memory is kept for reuse, how often the loop looks for
    // memory that has stayed unused long enough to go back to the system;
    // sooner while a large return is under way.
    static constexpr std::chrono::milliseconds kReturnInterval{1000};
    static constexpr std::chrono::milliseconds kReturnSoon{10};
    // A peer whose unread output holds this much memory is dropped.
    static constexpr qsizetype kOutputCap = 8 * 1024 * 1024;
    // When the output of all peers together holds more than this, the peers
    // with the longest queues are dropped until it holds less. A join storm of
    // 20,000 clients that read slowly rightly queues about 2.5 GiB (every
    // newcomer's user list alone is over 100 KB), so 1 GiB would cut a storm
    // short; 1,000 stalled peers at their caps would hold 8 GiB.
    static constexpr qsizetype kOutputBudget = qsizetype(4) * 1024 * 1024 * 1024;
    // Bytes read from one socket per pass, so one busy peer cannot starve the rest.
    static constexpr qsizetype kReadChunk = 64 * 1024;
    // A peer whose output the kernel refused and that still holds half its
    // cap is not read until it has taken most of it: a client that writes but
    // reads slowly is slowed by its own backlog rather than queued without
    // end. Half, so that the cap is for peers that stopped reading. A gated
    // peer that closes its end is still seen to leave.
    qsizetype readGate() const { return outputCap_ / 2; }
    // While this many closes wait to be raised, no connection is accepted:
    // each close is a leave that goes to everyone and closes are raised a
    // slice at a time, so a loop of connects and resets must not outrun them
    // and fill the table with closing sockets.
    static constexpr std::size_t kClosesBeforeAccept = 64;
    // After an accept error other than the ones handled, the listener rests
    // this long rather than spin on a connection it cannot take.
    static constexpr std::chrono::milliseconds kAcceptErrorPause{100};
    // Longest stretch of writing in one pass; the rest waits for the next.
    static constexpr std::chrono::microseconds kWriteSlice{1000};
    // Longest stretch of raising closes in one pass: each is a leave that
    // goes to everyone, and a thousand peers may close at once.
    static constexpr std::chrono::microseconds kCloseSlice{1000};
    // A pass with at most one socket read and nothing left to handle writes this many
    // slices in one go: at most about a frame's third, with the window's own
    // events for the rest of it.
    static constexpr int kQuietWriteFactor = 5;
    // While the handler has messages left, queues are written at most this
    // often: each pass would otherwise write every queue for the few
    // messages it handled, and under load the writes would cost more than
    // the messages. Once nothing waits, they are written at once.
    static constexpr std::chrono::microseconds kWriteEvery{2000};

    // Creates the array with the listener, socket 0, closed. Events go to `events`.
    explicit SocketArray(SocketEvents* events, QObject* parent = nullptr);
    ~SocketArray() override;

    int upperBound() const override;
    int connectionCount() const override { return connections_; }
    void load(int index) override;
    void unload(int index) override;
    int State(int index) const override;
    void Close(int index) override;
    void setLocalPort(int index, quint16 port) override;
    quint16 LocalPort(int index) const override;
    bool Listen(int index, QString* error) override;
    bool Accept(int index, qintptr requestId) override;
    bool SendData(int index, const QByteArray& bytes) override;
    QByteArray GetData(int index) override;
    QString LocalIP(int index) const override;
    QString RemoteHostIP(int index) const override;
    quint16 remotePort(int index) const override;
    quint32 serial(int index) const override;
    void drop(int index, DropReason reason) override;
    void holdReading(int index, bool held) override;
    void setOutputAllowance(int index, qsizetype bytes) override;
    void setReadLimit(qsizetype bytes) override { readLimit_ = std::min(bytes, kReadChunk); }
    void passAt(std::chrono::steady_clock::time_point when) override;

    // One pass: reads the ready sockets, lets the events' handler handle what
    // waits, writes a slice of the queued output, and comes back soon when
    // work is left. Its own timer calls it, started when epoll has events
    // (see passSoon) and again while work is left.
    void dispatchPending();
    // Writes every queued output that the kernel takes now, however long
    // that takes.
    void flushAll() { writeQueues(false, 1); }
    // Called at the start of every pass. Tests use it to make something
    // happen between two passes.
    void setPassProbe(std::function<void()> probe) { passProbe_ = std::move(probe); }
    // Replaces kCloseSlice; with zero, a pass raises one close. For tests.
    void setCloseSlice(std::chrono::microseconds slice) { closeSlice_ = slice; }
    // Replaces kWriteSlice; with zero, a pass writes 16 queues. For tests.
    void setWriteSlice(std::chrono::microseconds slice) { writeSlice_ = slice; }
    // Entries the list of queues to write has room for. For tests.
    std::size_t writeListCapacity() const { return dirty_.capacity(); }

    // Memory held by the output of all peers now.
    qsizetype outputMemory() const { return pool_.bytes(); }
    // Memory freed by drained queues and kept for the next batch.
    std::size_t keptOutputMemory() const { return pool_.idleBytes(); }
    // Times how long kept memory has stayed unused by `now` in place of the
    // steady clock, so a test can pass the keep time at will.
    void setKeepClock(std::function<BlockPool::Clock::time_point()> now) {
        keepClock_ = now;
        pool_.setClock(std::move(now));
    }
    // Connections from one address at most, closing ones included; 0 for no
    // limit (the default here; the programs set theirs).
    void setMaxPerAddress(int count) { maxPerAddress_ = count; }
    // Drops and refusals so far, by reason.
    const SocketCounters& counters() const { return counters_; }

    // Replaces kOutputCap and kOutputBudget; tests use small ones. Applies
    // to the peers connected now from their next output on.
    void setOutputLimits(qsizetype perPeer, qsizetype total) {
        outputCap_ = perPeer;
        outputBudget_ = total;
    }
    // The address the listener binds to from its next Listen; empty, the
    // default, is every address of the machine.
    void setListenAddress(const QString& address) { listenAddress_ = address; }
    // The networks a connection may come from; every address by default. One
    // from elsewhere is closed at once, with nothing sent (acceptPending).
    void setAllowed(NetworkList networks) { allowed_ = std::move(networks); }

private:
    struct Slot;

    Slot* slot(int index) const;
    void acceptPending();
    qintptr acceptOne();
    void dispatchEvent(int index, quint32 serial, quint32 events);
    void readFrom(int index);
    void flush(int index);
    // Writes queues in the order they were dirtied, for at most `slices`
    // write slices when `sliced`; true when none is left.
    bool writeQueues(bool sliced, int slices);
    // Writes the queues the kernel took no more of until it said it had room
    // again, oldest output first; true when none is left.
    bool writeWritableAgain(bool sliced, std::chrono::steady_clock::time_point deadline);
    void prefetchAhead(std::size_t i) const;
    // Writes `slices` slices when nothing waits to be handled or kWriteEvery
    // has passed since the last; true when no queue is left to write.
    bool writeWhenDue(int slices = 1);
    void writeSliceBeforeSleep();
    // Puts the socket in the list of queues the next write slice writes.
    void markDirty(int index, Slot& s);
    // Starts the pass timer and stops watching epoll until a pass finds
    // nothing left to do.
    void passSoon();
    // What epoll reports for the socket follows its state: input unless its
    // reading is held or gated, output while the kernel refused some. Adds
    // the socket when `add`. False, reported, when epoll refuses.
    bool updateInterest(int index, Slot& s, bool add = false);
    void maskHeldSockets();
    void fail(int index, std::optional<DropReason> dropped = std::nullopt);
    // Drops a peer that broke a limit; its handler hears why before the close.
    void dropForLimit(int index, DropReason reason);
    void enforceBudget();
    void trackPeaks();
    bool memoryToReturn() const { return pool_.idleBytes() > 0 || outputPeak_ > kTrimAfter; }
    void returnIdleMemory();
    // Raises the closes found so far, for at most closeSlice_ (and at least
    // one); true when none is left.
    bool raiseCloses();
    // The listener leaves the epoll set while any reason holds it (a bit of
    // PauseReason each), and comes back once none does.
    enum PauseReason : unsigned { NoDescriptors = 1, ClosesWaiting = 2, AcceptError = 4 };
    void pauseListener(PauseReason reason, bool paused);
    // Refuses the pending connection `fd` (closes it) and counts it; a
    // refusal with an address is raised to the handler.
    void refuse(int fd, const Refusal& refusal);
    // The peer's address may have one more connection.
    bool addressHasRoom(const sockets::PeerAddress& address) const;
    void countAddress(const sockets::PeerAddress& address, int delta);
    void closeFd(Slot& s);

    SocketEvents* events_;
    OutputPool pool_;  // before slots_: the queues give their memory back to it
    int epoll_ = -1;
    int spareFd_ = -1;             // reserved descriptor, see acceptPending()
    unsigned listenerPaused_ = 0;  // PauseReason bits
    QSocketNotifier* notifier_ = nullptr;
    QTimer* passTimer_ = nullptr;    // the next pass, while work is left
    QTimer* returnTimer_ = nullptr;  // runs only while there is memory to give back
    std::function<BlockPool::Clock::time_point()> keepClock_ = BlockPool::Clock::now;
    QTimer* wakeTimer_ = nullptr;    // a pass that waits on the clock (passAt)
    QTimer* acceptTimer_ = nullptr;  // ends the listener's rest after an accept error
    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<int> dirty_;          // indexes with queued output, in the order they got it
    std::size_t written_ = 0;         // dirty_ up to here is written
    std::vector<int> writableAgain_;  // EPOLLOUT came: written before dirty_
    std::chrono::steady_clock::time_point lastWrite_{};
    bool workLeft_ = false;   // the handler said it has messages left
    std::vector<int> holds_;  // indexes whose reading was held during this pass
    // Closes to raise, the peer's own and drops, with the serial that closed.
    struct PendingClose {
        int index;
        quint32 serial;
        std::optional<DropReason> dropped;  // why, when this side ended it
    };
    std::deque<PendingClose> closes_;
    qintptr pendingRequest_ = -1;
    std::chrono::microseconds closeSlice_ = kCloseSlice;
    std::chrono::microseconds writeSlice_ = kWriteSlice;
    quint32 lastSerial_ = 0;
    std::function<void()> passProbe_;
    qsizetype outputCap_ = kOutputCap;
    qsizetype readLimit_ = kReadChunk;
    int maxPerAddress_ = 0;
    int connections_ = 0;
    // Connections per address, for addresses that have any; only kept while
    // a limit is set.
    std::unordered_map<sockets::PeerAddress, int, sockets::HostHash, sockets::SameHost> perAddress_;
    SocketCounters counters_;
    qsizetype outputPeak_ = 0;  // most output memory seen since the last trim
    qsizetype recentPeak_ = 0;  // most seen since the return timer's last tick
    qsizetype outputBudget_ = kOutputBudget;
    NetworkList allowed_;
    QString listenAddress_;
};

}  // namespace platform
