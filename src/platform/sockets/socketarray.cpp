#include "platform/sockets/socketarray.h"

#include <errno.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "platform/logthrottle.h"
#include "platform/sockets/addresses.h"
#include "platform/sockets/cellpool.h"

namespace platform {

// A broadcast appends to every slot in turn: what SendData reads and writes
// (the state, the flags and the queue's own fields) comes first, in the
// slot's first cache line, so that each slot costs one miss and its queue's
// block another.
struct alignas(64) SocketArray::Slot {
    explicit Slot(OutputPool* pool) : out(pool) {}
    // Side by side with the slots made before and after it: see CellPool.
    static void* operator new(std::size_t) { return cells().allocate(); }
    static void operator delete(void* p) { cells().release(p); }
    static CellPool<Slot>& cells();

    int state = Closed;
    bool watchingWrite = false;
    bool dirty = false;
    bool readHeld = false;  // see HoldReading
    OutputQueue out;
    int fd = -1;
    quint32 serial = 0;
    quint16 localPort = 0;
    QString remoteIP;
    QByteArray in;
};

// The socket arrays of a thread share one pool: an array makes and frees its
// slots on its own thread.
CellPool<SocketArray::Slot>& SocketArray::Slot::cells() {
    static thread_local CellPool<Slot> pool;
    return pool;
}

namespace {

// Failures the socket layer handles by itself but an operator should hear of:
// a socket epoll will not watch, connections refused for lack of descriptors.
// Warnings only; each says what was done about it.
Q_LOGGING_CATEGORY(lcSockets, "parlomine.sockets", QtWarningMsg)

// epoll carries the index and the serial, so an event that was collected before
// its socket changed hands is recognised as stale.
quint64 tag(int index, quint32 serial) {
    return (quint64(serial) << 32) | quint32(index);
}
int tagIndex(quint64 t) {
    return int(t & 0xffffffffu);
}
quint32 tagSerial(quint64 t) {
    return quint32(t >> 32);
}

int openSpare() {
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

// Removes a socket from the epoll set. Its failure is not checked: it only
// fails when the socket is not in the set (ENOENT, after an earlier removal),
// and then nothing watches it either.
void unwatch(int epoll, int fd) {
    epoll_ctl(epoll, EPOLL_CTL_DEL, fd, nullptr);
}

// Reports a connection refused for lack of descriptors. A storm can refuse
// thousands a second, so the warning comes at most once a minute with a count
// of the rest; each one is a debug message.
void reportOutOfDescriptors(int code) {
    static LogThrottle throttle(std::chrono::minutes(1));
    throttle.warn(lcSockets, QStringLiteral("out of descriptors (%1): a connection was refused")
                                 .arg(QString::fromLocal8Bit(strerror(code))));
}

}  // namespace

SocketArray::SocketArray(SocketEvents* events, QObject* parent) : QObject(parent), events_(events) {
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) qFatal("epoll_create1: %s", strerror(errno));
    spareFd_ = openSpare();
    slots_.push_back(std::make_unique<Slot>(&pool_));
    notifier_ = new QSocketNotifier(epoll_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        if (!heldBack_) DispatchPending();
    });
    returnTimer_ = new QTimer(this);
    connect(returnTimer_, &QTimer::timeout, this, &SocketArray::returnIdleMemory);
    // Queued output goes out once per pass of the loop, just before it sleeps.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread())) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &SocketArray::FlushAll);
    }
}

SocketArray::~SocketArray() {
    for (auto& s : slots_) {
        if (s) closeFd(*s);
    }
    slots_.clear();  // the queues give their memory back to pool_ while it exists
    if (spareFd_ >= 0) ::close(spareFd_);
    ::close(epoll_);
}

SocketArray::Slot* SocketArray::slot(int index) const {
    if (index < 0 || index >= int(slots_.size())) return nullptr;
    return slots_[std::size_t(index)].get();
}

int SocketArray::UBound() const {
    int i = int(slots_.size()) - 1;
    while (i > 0 && !slots_[std::size_t(i)]) --i;
    return i;
}

void SocketArray::Load(int index) {
    if (index <= 0 || index > kMaxIndex) return;
    if (index >= int(slots_.size())) slots_.resize(std::size_t(index) + 1);
    if (!slots_[std::size_t(index)]) slots_[std::size_t(index)] = std::make_unique<Slot>(&pool_);
}

void SocketArray::Unload(int index) {
    if (index <= 0 || !slot(index)) return;
    closeFd(*slots_[std::size_t(index)]);
    slots_[std::size_t(index)].reset();
    while (slots_.size() > 1 && !slots_.back()) slots_.pop_back();
}

int SocketArray::State(int index) const {
    const Slot* s = slot(index);
    return s ? s->state : Closed;
}

void SocketArray::closeFd(Slot& s) {
    if (s.fd >= 0) {
        unwatch(epoll_, s.fd);
        ::close(s.fd);
        s.fd = -1;
    }
    s.state = Closed;
    // Serials come from one counter, so a socket removed and created again
    // never repeats a serial that a stale event may still carry.
    s.serial = ++lastSerial_;
    s.watchingWrite = false;
    s.readHeld = false;
    s.remoteIP.clear();
    s.in.clear();
    s.out.clear();
}

void SocketArray::Close(int index) {
    Slot* s = slot(index);
    if (!s) return;
    closeFd(*s);
    if (index == 0) {
        listenerPaused_ = false;
    } else if (listenerPaused_) {
        pauseListener(false);  // a descriptor is free again
    }
}

void SocketArray::SetLocalPort(int index, quint16 port) {
    if (Slot* s = slot(index)) s->localPort = port;
}

quint16 SocketArray::LocalPort(int index) const {
    const Slot* s = slot(index);
    if (!s) return 0;
    if (s->fd >= 0 && s->state == Listening) {
        if (const quint16 port = sockets::boundPort(s->fd)) return port;
    }
    return s->localPort;
}

bool SocketArray::Listen(int index, QString* error) {
    Slot* s = slot(index);
    auto failWith = [&](const char* what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(strerror(errno)));
        if (s) closeFd(*s);
        return false;
    };
    if (!s) return failWith("no such socket");
    closeFd(*s);
    s->fd = sockets::openListener(s->localPort, error);
    if (s->fd < 0) return false;
    s->state = Listening;
    if (index == 0) listenerPaused_ = false;  // a new listener starts watched
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = tag(index, s->serial);
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, s->fd, &ev) != 0) return failWith("epoll_ctl");
    return true;
}

bool SocketArray::Accept(int index, qintptr requestId) {
    Slot* s = slot(index);
    if (!s || index == 0 || requestId < 0 || requestId != pendingRequest_) return false;
    closeFd(*s);
    s->fd = int(requestId);
    if (!watch(index, *s, false, false)) {
        // Nothing would ever read from it or see it close: refuse it instead
        // (the caller closes a request it did not take).
        s->fd = -1;
        return false;
    }
    pendingRequest_ = -1;
    s->state = Connected;
    s->remoteIP = sockets::peerAddress(s->fd);
    return true;
}

bool SocketArray::watch(int index, Slot& s, bool wantWrite, bool added) {
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP | (wantWrite ? EPOLLOUT : 0u);
    ev.data.u64 = tag(index, s.serial);
    if (epoll_ctl(epoll_, added ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, s.fd, &ev) != 0) {
        // The kernel is short of memory or past fs.epoll.max_user_watches.
        qCWarning(lcSockets, "socket %d: epoll_ctl(%s) failed: %s; %s", index,
                  added ? "MOD" : "ADD", strerror(errno),
                  added ? "the connection is dropped" : "the connection is refused");
        return false;
    }
    s.watchingWrite = wantWrite;
    return true;
}

bool SocketArray::SendData(int index, const QByteArray& bytes) {
    // A broadcast appends to every queue in index order, and each is two
    // cache misses: the slot, and the block its bytes go into. Ask for them
    // ahead of time, the slot first and its block once the slot is in, so
    // that a broadcast to thousands waits for memory a few times, not twice
    // per queue. Any other caller only pays a few loads.
    constexpr std::size_t kSlotsAhead = 32;
    constexpr std::size_t kBlocksAhead = 16;
    const std::size_t i = std::size_t(index);
    if (i + kSlotsAhead < slots_.size()) {
        if (const Slot* ahead = slots_[i + kSlotsAhead].get()) __builtin_prefetch(ahead);
    }
    if (i + kBlocksAhead < slots_.size()) {
        if (const Slot* ahead = slots_[i + kBlocksAhead].get()) ahead->out.prefetchTail();
    }
    Slot* s = slot(index);
    if (!s || index == 0 || s->state != Connected) return false;
    s->out.append(bytes);
    if (s->out.cost() > outputCap_ + outputAllowance_) {
        // The peer stopped reading; keep the others going.
        dropForLimit(index, "its unread output passed the cap for one peer");
        return false;
    }
    if (pool_.bytes() > outputBudget_) {
        enforceBudget();
        if (s->state != Connected) return false;
    }
    if (s->out.pending() > kFlushThreshold && !s->watchingWrite) {
        flush(index);
    } else if (!s->dirty) {
        s->dirty = true;
        dirty_.push_back(index);
    }
    return true;
}

QByteArray SocketArray::GetData(int index) {
    Slot* s = slot(index);
    if (!s) return {};
    QByteArray data;
    data.swap(s->in);
    return data;
}

QString SocketArray::LocalIP(int index) const {
    if (!slot(index)) return {};
    return sockets::localAddress();
}

QString SocketArray::RemoteHostIP(int index) const {
    const Slot* s = slot(index);
    return s ? s->remoteIP : QString();
}

quint32 SocketArray::Serial(int index) const {
    const Slot* s = slot(index);
    return s ? s->serial : 0;
}

void SocketArray::Drop(int index, const char* reason) {
    if (index > 0) dropForLimit(index, reason);
}

void SocketArray::dropForLimit(int index, const char* reason) {
    const Slot* s = slot(index);
    if (!s || s->state != Connected) return;
    // A peer that stops reading during a storm is one of many: one warning a
    // minute for each reason, with a count, and each drop as a debug message.
    static std::map<std::string, LogThrottle> throttles;
    auto it = throttles.try_emplace(reason, std::chrono::minutes(1)).first;
    it->second.warn(lcSockets, QStringLiteral("dropped %1 (%2): %3")
                                   .arg(s->remoteIP, events_->PeerName(index),
                                        QString::fromUtf8(reason)));
    fail(index);
}

void SocketArray::HoldReading(int index, bool held) {
    // Only a flag: the server holds a connection just while it handles that
    // connection's messages, and an epoll_ctl on each side of that would cost
    // two system calls per read. A held socket that is readable is reported
    // again by every dispatch (epoll is level-triggered) and skipped there;
    // the hold ends before the handler returns to the event loop, so the loop
    // never wakes for a socket it will not read.
    if (Slot* s = slot(index)) s->readHeld = held;
}

// ---------------------------------------------------------------------------
// Event dispatch

void SocketArray::DispatchPending() {
    ++dispatchDepth_;
    constexpr int kMaxEvents = 256;
    epoll_event events[kMaxEvents];
    const int n = epoll_wait(epoll_, events, kMaxEvents, 0);
    for (int i = 0; i < n; ++i) {
        const int index = tagIndex(events[i].data.u64);
        // Handlers run below and may pump, close or reuse any socket: look the
        // slot up afresh for every event and skip events of a former connection.
        Slot* s = slot(index);
        if (!s || s->serial != tagSerial(events[i].data.u64) || s->fd < 0) continue;
        if (index == 0) {
            acceptPending();
            continue;
        }
        if (s->state != Connected) continue;
        if (events[i].events & EPOLLOUT) flush(index);
        s = slot(index);
        if (s && s->serial == tagSerial(events[i].data.u64) && !s->readHeld &&
            (events[i].events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR))) {
            readFrom(index);
        }
    }
    raiseDroppedCloses();
    --dispatchDepth_;
    // A batch nested in a handler's pump (a broadcast pumps during its sends)
    // leaves the queues to the outermost batch, which writes each queue once
    // when it ends. Writing sooner, after a nested batch or after some time,
    // only splits the same bytes over more calls: under load every extra call
    // slows the server further, and the outermost batch always ends (its
    // handlers' pumps go one level deep at most). A queue past kFlushThreshold
    // is written at once, so the bytes waiting are bounded all the same.
    if (dispatchDepth_ == 0) flushDirty(true);
}

qintptr SocketArray::acceptOne() {
    Q_ASSERT(slots_[0]->fd >= 0);  // only ever called for a listening socket
    for (;;) {
        const int fd = sockets::acceptConnection(slots_[0]->fd);
        if (fd >= 0) return fd;
        if (errno == EMFILE || errno == ENFILE) {
            const int code = errno;
            // Out of descriptors. The pending connection would keep the listener
            // readable and the loop spinning, so refuse it with the reserved
            // descriptor ("accept()ing when you can't", as libev and muduo do).
            // Without a reserve, stop listening until a socket is closed.
            // Linux reports EMFILE before it looks for a pending connection, so
            // go on only while the reserve actually took one.
            if (spareFd_ >= 0) {
                ::close(spareFd_);
                const int refused = sockets::acceptConnection(slots_[0]->fd);
                if (refused >= 0) {
                    ::close(refused);
                    reportOutOfDescriptors(code);
                }
                spareFd_ = openSpare();
                if (spareFd_ < 0) pauseListener(true);
                if (refused >= 0 && spareFd_ >= 0) continue;
                return -1;
            }
            pauseListener(true);
        }
        return -1;
    }
}

void SocketArray::acceptPending() {
    // A bounded number per readiness, so a connection storm cannot hold the loop.
    for (int i = 0; i < 64 && slots_[0]->state == Listening && !listenerPaused_; ++i) {
        const qintptr fd = acceptOne();
        if (fd < 0) return;
        pendingRequest_ = fd;
        events_->ConnectionRequest(0, fd);
        if (pendingRequest_ == fd) ::close(int(fd));  // not accepted: refused at once
        pendingRequest_ = -1;
        if (slots_.empty() || !slots_[0]) return;
    }
}

void SocketArray::pauseListener(bool paused) {
    Slot& listener = *slots_[0];
    listenerPaused_ = paused;
    if (listener.fd < 0) return;
    // Paused, the listener leaves the epoll set rather than staying in it
    // with no events: a removal cannot fail, and a listener that stayed
    // readable while paused would wake the loop on every pass.
    if (paused) {
        unwatch(epoll_, listener.fd);
        // Without a reserve, every close at the limit resumes and pauses again.
        static LogThrottle throttle(std::chrono::minutes(1));
        if (throttle.pass()) {
            qCWarning(lcSockets,
                      "out of descriptors: not accepting connections until a socket closes");
        }
        return;
    }
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = tag(0, listener.serial);
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, listener.fd, &ev) != 0) {
        // Still paused: the next socket that closes tries again.
        listenerPaused_ = true;
        qCWarning(lcSockets,
                  "epoll_ctl(ADD) failed for the listener: %s; not accepting "
                  "connections until a socket closes",
                  strerror(errno));
        return;
    }
    qCInfo(lcSockets, "accepting connections again");
    if (spareFd_ < 0) spareFd_ = openSpare();
}

void SocketArray::readFrom(int index) {
    Slot* s = slot(index);
    Q_ASSERT(s && s->fd >= 0);  // the dispatch looked it up and checked it
    const quint32 serial = s->serial;
    bool ended = false;
    qsizetype got = 0;
    char buffer[16384];
    while (got < kReadChunk) {
        const std::size_t want = std::min(sizeof buffer, std::size_t(kReadChunk - got));
        const ssize_t n = ::recv(s->fd, buffer, want, 0);
        if (n > 0) {
            s->in.append(buffer, n);
            got += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        ended = true;  // end of stream, or a reset: both are the peer leaving
        break;
    }
    if (ended) {
        // Stop watching now: a half-closed socket stays readable and would wake
        // the loop again and again until the handler closes it.
        unwatch(epoll_, s->fd);
        s->state = Closing;
        // Nothing more is written to a peer that has gone; its queue would
        // only hold memory, out of the budget's reach, while its last
        // messages are handled.
        s->out.clear();
    }
    if (got > 0) events_->DataArrival(index, s->in.size());
    s = slot(index);
    if (ended && s && s->serial == serial) events_->CloseEvent(index);
}

void SocketArray::flush(int index) {
    Slot* s = slot(index);
    if (!s || s->fd < 0 || s->state != Connected) return;
    constexpr int kMaxChunks = 64;
    iovec iov[kMaxChunks];
    while (!s->out.empty()) {
        msghdr message{};
        message.msg_iov = iov;
        message.msg_iovlen = std::size_t(s->out.gather(iov, kMaxChunks));
        const ssize_t n = ::sendmsg(s->fd, &message, MSG_NOSIGNAL);
        if (n > 0) {
            s->out.consume(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Unwatched for writing, the rest would never go out.
            if (!s->watchingWrite && !watch(index, *s, true, true)) fail(index);
            return;
        } else {
            fail(index);
            return;
        }
    }
    // Still watched for writing, an empty queue would wake the loop on every pass.
    if (s->watchingWrite && !watch(index, *s, false, true)) fail(index);
}

void SocketArray::flushDirty(bool mayBreak) {
    // Writing raises no socket events (failures are deferred), but a break may
    // run a window handler that sends: what it queues on a socket already
    // written goes into the next batch's list, and the slots are looked up
    // afresh, as a handler may have closed or removed any of them.
    // Breaks are for the ends of batches only: the loop's aboutToBlock must
    // not run the loop again.
    std::vector<int> batch;
    batch.swap(dirty_);
    outputPeak_ = std::max(outputPeak_, pool_.bytes());
    recentPeak_ = std::max(recentPeak_, pool_.bytes());
    auto nextBreak = std::chrono::steady_clock::now() + kWriteBreak;
    for (const int index : batch) {
        Slot* s = slot(index);
        if (!s || !s->dirty) continue;
        s->dirty = false;
        if (!s->watchingWrite) flush(index);
        if (mayBreak && writeBreak_ && std::chrono::steady_clock::now() >= nextBreak) {
            writeBreak_();
            nextBreak = std::chrono::steady_clock::now() + kWriteBreak;
        }
    }
    // Keep the larger list's memory for the next batch.
    if (dirty_.empty()) {
        batch.clear();
        dirty_.swap(batch);
    }
    // Memory freed here is kept for the next batch; the return timer gives
    // back what stays unused. The timer is asked last: most passes have
    // nothing to give back.
    if ((pool_.idleBytes() > 0 || outputPeak_ > kTrimAfter) && !returnTimer_->isActive()) {
        returnTimer_->start(kReturnInterval);
    }
}

void SocketArray::returnIdleMemory() {
    const bool more = pool_.returnIdle(BlockPool::Clock::now());
    // After a burst (a join storm queues a little for every client, many
    // times over) the allocator keeps the freed heap memory and the process
    // its resident memory; give it back once the queues have stayed drained
    // for a whole tick, so that it never happens in the middle of a burst.
    if (outputPeak_ > kTrimAfter && recentPeak_ < outputPeak_ / 16) {
        malloc_trim(0);
        outputPeak_ = recentPeak_;
    }
    recentPeak_ = pool_.bytes();
    if (more) {
        returnTimer_->start(kReturnSoon);
    } else if (pool_.idleBytes() > 0 || outputPeak_ > kTrimAfter) {
        returnTimer_->start(kReturnInterval);
    } else {
        returnTimer_->stop();
    }
}

void SocketArray::fail(int index) {
    Slot* s = slot(index);
    if (!s || s->state != Connected) return;
    unwatch(epoll_, s->fd);
    ::shutdown(s->fd, SHUT_RDWR);
    s->state = Closing;
    s->out.clear();
    dropped_.emplace_back(index, s->serial);
    // The close event is raised from the loop, never from inside the send or
    // read that found the failure: the caller may be in the middle of a handler.
    if (!dropTimerPosted_) {
        dropTimerPosted_ = true;
        QTimer::singleShot(0, this, [this] { raiseDroppedCloses(); });
    }
}

void SocketArray::enforceBudget() {
    // Longest queues first: they are the peers furthest behind, and dropping
    // them gives back the most. A buffer shared with queues that stay is only
    // given back by the last of them, so keep going until the total is down.
    std::vector<std::pair<qsizetype, int>> queues;
    for (int i = 1; i < int(slots_.size()); ++i) {
        const Slot* s = slots_[std::size_t(i)].get();
        if (s && s->state == Connected && !s->out.empty()) queues.emplace_back(s->out.cost(), i);
    }
    std::sort(queues.begin(), queues.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    for (const auto& [cost, index] : queues) {
        if (pool_.bytes() <= outputBudget_) break;
        dropForLimit(index, "the output of all peers passed its budget, and its queue was one of the longest");
    }
}

void SocketArray::raiseDroppedCloses() {
    dropTimerPosted_ = false;
    // Taken from the front one by one: a close handler pumps, which may come
    // back here, and may drop further peers, which join the end.
    while (!dropped_.empty()) {
        const auto [index, serial] = dropped_.front();
        dropped_.pop_front();
        const Slot* s = slot(index);
        if (s && s->serial == serial && s->state == Closing) events_->CloseEvent(index);
    }
}

}  // namespace platform
