// The socket array's face: its slots, listening, accepting, closing, and
// queuing output. The passes that read and write are in socketpass.cpp, the
// limits on output memory in socketlimits.cpp.
#include "platform/sockets/socketarray.h"

#include <errno.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <QTimer>
#include <cstring>

#include "platform/sockets/addresses.h"
#include "platform/sockets/socketslot.h"

namespace platform {

Q_LOGGING_CATEGORY(lcSockets, "parlomine.sockets", QtWarningMsg)

using sockets::tag;

// The socket arrays of a thread share one pool: an array makes and frees its
// slots on its own thread.
CellPool<SocketArray::Slot>& SocketArray::Slot::cells() {
    static thread_local CellPool<Slot> pool;
    return pool;
}

SocketArray::SocketArray(SocketEvents* events, QObject* parent) : QObject(parent), events_(events) {
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) qFatal("epoll_create1: %s", strerror(errno));
    spareFd_ = openSpareDescriptor();
    slots_.push_back(std::make_unique<Slot>(&pool_));
    notifier_ = new QSocketNotifier(epoll_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SocketArray::passSoon);
    passTimer_ = new QTimer(this);
    passTimer_->setSingleShot(true);
    connect(passTimer_, &QTimer::timeout, this, &SocketArray::dispatchPending);
    returnTimer_ = new QTimer(this);
    connect(returnTimer_, &QTimer::timeout, this, &SocketArray::returnIdleMemory);
    wakeTimer_ = new QTimer(this);
    wakeTimer_->setSingleShot(true);
    wakeTimer_->setTimerType(Qt::PreciseTimer);
    connect(wakeTimer_, &QTimer::timeout, this, &SocketArray::passSoon);
    acceptTimer_ = new QTimer(this);
    acceptTimer_->setSingleShot(true);
    connect(acceptTimer_, &QTimer::timeout, this, [this] { pauseListener(AcceptError, false); });
    // Output queued by other handlers (the operator's send, a timer) goes out
    // once per pass of the loop, just before it sleeps.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread())) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &SocketArray::writeSliceBeforeSleep);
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

int SocketArray::upperBound() const {
    int i = int(slots_.size()) - 1;
    while (i > 0 && !slots_[std::size_t(i)]) --i;
    return i;
}

void SocketArray::load(int index) {
    if (index <= 0 || index > kMaxIndex) return;
    if (index >= int(slots_.size())) slots_.resize(std::size_t(index) + 1);
    if (!slots_[std::size_t(index)]) slots_[std::size_t(index)] = std::make_unique<Slot>(&pool_);
}

void SocketArray::unload(int index) {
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
    if (s.fd >= 0 && (s.state == Connected || s.state == Closing)) {
        --connections_;
        countAddress(s.remote, -1);
    }
    if (s.fd >= 0) {
        // Removing it from the epoll set cannot matter once it is closed, but a
        // descriptor duplicated elsewhere would keep it there.
        epoll_ctl(epoll_, EPOLL_CTL_DEL, s.fd, nullptr);
        ::close(s.fd);
        s.fd = -1;
    }
    s.state = Closed;
    // Serials come from one counter, so a socket removed and created again
    // never repeats a serial that a stale event may still carry.
    s.serial = ++lastSerial_;
    s.watchingWrite = false;
    s.writable = false;
    s.readHeld = false;
    s.readGated = false;
    s.parked = false;
    s.interest = 0;
    s.allowance = 0;
    s.remote = {};
    s.in.clear();
    // Whatever was queued for the former connection is not the next one's.
    s.out.clear();
}

void SocketArray::Close(int index) {
    Slot* s = slot(index);
    if (!s) return;
    closeFd(*s);
    if (index == 0) {
        listenerPaused_ = 0;
        acceptTimer_->stop();
    } else if (listenerPaused_ & NoDescriptors) {
        pauseListener(NoDescriptors, false);  // a descriptor is free again
    }
}

void SocketArray::setLocalPort(int index, quint16 port) {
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
    s->fd = sockets::openListener(s->localPort, index == 0 ? listenAddress_ : QString(), error);
    if (s->fd < 0) return false;
    s->state = Listening;
    if (index == 0) listenerPaused_ = 0;  // a new listener starts watched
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
    if (!updateInterest(index, *s, true)) {
        // Nothing would ever read from it or see it close: refuse it instead
        // (the caller closes a request it did not take).
        s->fd = -1;
        return false;
    }
    pendingRequest_ = -1;
    s->state = Connected;
    s->remote = sockets::peerAddress(s->fd);
    ++connections_;
    countAddress(s->remote, 1);
    return true;
}

bool SocketArray::updateInterest(int index, Slot& s, bool add) {
    quint32 wanted = s.watchingWrite ? quint32(EPOLLOUT) : 0u;
    if (!s.readHeld) wanted |= s.readGated ? quint32(EPOLLRDHUP) : quint32(EPOLLIN | EPOLLRDHUP);
    if (s.parked || (!add && wanted == s.interest)) return true;
    epoll_event ev{};
    ev.events = wanted;
    ev.data.u64 = tag(index, s.serial);
    if (epoll_ctl(epoll_, add ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, s.fd, &ev) != 0) {
        // The kernel is short of memory or past fs.epoll.max_user_watches.
        qCWarning(lcSockets, "socket %d: epoll_ctl(%s) failed: %s; %s", index, add ? "ADD" : "MOD",
                  strerror(errno), add ? "the connection is refused" : "the connection is dropped");
        return false;
    }
    s.interest = wanted;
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
    // Only output the kernel refused counts against the cap: a queue the
    // writing has not reached yet is no sign of a peer that stopped reading
    // (and a queue is written at once long before it nears the cap).
    if (s->watchingWrite && s->out.cost() > outputCap_ + s->allowance) {
        dropForLimit(index, DropReason::OutputCap);
        return false;
    }
    if (pool_.bytes() > outputBudget_) {
        enforceBudget();
        if (s->state != Connected) return false;
    }
    if (s->out.pending() > flushThreshold(index) && !s->watchingWrite) {
        flush(index);
    } else {
        markDirty(index, *s);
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
    return s ? sockets::addressText(s->remote) : QString();
}

quint32 SocketArray::serial(int index) const {
    const Slot* s = slot(index);
    return s ? s->serial : 0;
}

void SocketArray::drop(int index, DropReason reason) {
    if (index > 0) dropForLimit(index, reason);
}

void SocketArray::setOutputAllowance(int index, qsizetype bytes) {
    Slot* s = slot(index);
    if (s && index > 0 && s->state == Connected) s->allowance = bytes;
}

void SocketArray::passAt(std::chrono::steady_clock::time_point when) {
    const auto wait =
        std::chrono::ceil<std::chrono::milliseconds>(when - std::chrono::steady_clock::now());
    const int ms = int(std::clamp<qint64>(wait.count(), 0, 24 * 3600 * 1000));
    // One timer for every wait: only the earliest matters, and a pass asks
    // again for the next.
    if (wakeTimer_->isActive() && wakeTimer_->remainingTime() <= ms) return;
    wakeTimer_->start(ms);
}

void SocketArray::holdReading(int index, bool held) {
    Slot* s = slot(index);
    if (!s || s->readHeld == held) return;
    s->readHeld = held;
    // A socket that is closing is out of the epoll set already.
    if (s->state != Connected) return;
    if (held) {
        // Usually the messages are handled in the pass that read them, and
        // the hold ends there: epoll is told only about holds that outlast
        // their pass (maskHeldSockets), so the common case costs no call.
        holds_.push_back(index);
        return;
    }
    const bool add = s->parked;  // it hung up while held: epoll reports that again
    s->parked = false;
    if (!updateInterest(index, *s, add)) fail(index);
}

}  // namespace platform
