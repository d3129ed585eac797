// The socket array's listener: accepting connections, a bounded number per
// pass, refusing the ones over a limit, and resting when it cannot accept.
#include <errno.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <QTimer>
#include <cstring>

#include "platform/logthrottle.h"
#include "platform/sockets/addresses.h"
#include "platform/sockets/socketslot.h"

namespace platform {

namespace {

// Connections refused or an accept that failed can come thousands a second in
// a storm: each report comes at most once a minute with a count of the rest,
// and each one is a debug message.
constexpr std::chrono::minutes kReportEvery{1};

void reportOutOfDescriptors(int code) {
    static LogThrottle throttle(kReportEvery);
    throttle.warn(lcSockets, QStringLiteral("out of descriptors (%1): a connection was refused")
                                 .arg(QString::fromLocal8Bit(strerror(code))));
}

void reportAcceptError(int code, std::chrono::milliseconds pause) {
    static LogThrottle throttle(kReportEvery);
    throttle.warn(lcSockets,
                  QStringLiteral("accept failed (%1): not accepting connections for %2 ms")
                      .arg(QString::fromLocal8Bit(strerror(code)))
                      .arg(pause.count()));
}

// acceptOne's answer when it refused a connection for lack of descriptors and
// the next may be taken.
constexpr qintptr kRefusedOne = -2;

}  // namespace

int openSpareDescriptor() {
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

qintptr SocketArray::acceptOne() {
    Q_ASSERT(slots_[0]->fd >= 0);  // only ever called for a listening socket
    const int fd = sockets::acceptConnection(slots_[0]->fd);
    if (fd >= 0) return fd;
    const int code = errno;
    if (code == EAGAIN || code == EWOULDBLOCK) return -1;
    if (code == EMFILE || code == ENFILE) {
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
                ++counters_[RefusalReason::Descriptors];
                reportOutOfDescriptors(code);
            }
            spareFd_ = openSpareDescriptor();
            if (spareFd_ < 0) pauseListener(NoDescriptors, true);
            return refused >= 0 && spareFd_ >= 0 ? kRefusedOne : -1;
        }
        pauseListener(NoDescriptors, true);
        return -1;
    }
    // The kernel is short of memory (ENOMEM, ENOBUFS), or something else went
    // wrong that a retry at once would meet again: the listener stays
    // readable, so rest it for a moment rather than spin.
    reportAcceptError(code, kAcceptErrorPause);
    pauseListener(AcceptError, true);
    acceptTimer_->start(kAcceptErrorPause);
    return -1;
}

void SocketArray::acceptPending() {
    // A bounded number per readiness, refusals included, so a connection
    // storm cannot hold the loop.
    for (int i = 0; i < 64 && slots_[0]->state == Listening && !listenerPaused_; ++i) {
        if (closes_.size() >= kClosesBeforeAccept) {
            pauseListener(ClosesWaiting, true);  // raiseCloses resumes it
            return;
        }
        const qintptr fd = acceptOne();
        if (fd == kRefusedOne) continue;
        if (fd < 0) return;
        if (maxPerAddress_ > 0 || !allowed_.allowsEveryone()) {
            const sockets::PeerAddress address = sockets::peerAddress(int(fd));
            if (!allowed_.allowsEveryone() && !allowed_.contains(address)) {
                refuse(int(fd), {RefusalReason::NotAllowed, sockets::addressText(address)});
                continue;
            }
            if (!addressHasRoom(address)) {
                refuse(int(fd),
                       {RefusalReason::PerAddress, sockets::addressText(address), maxPerAddress_});
                continue;
            }
        }
        pendingRequest_ = fd;
        events_->connectionRequest(0, fd);
        // Not accepted: the server had no socket for it.
        // A full pool meets a storm thousands of times a second: its
        // refusal names no address, which would cost a call and a string each.
        if (pendingRequest_ == fd) refuse(int(fd), {RefusalReason::PoolFull, {}, kMaxIndex});
        pendingRequest_ = -1;
        if (slots_.empty() || !slots_[0]) return;
    }
}

void SocketArray::refuse(int fd, const Refusal& refusal) {
    ::close(fd);  // closed at once, with nothing sent
    ++counters_[refusal.reason];
    events_->connectionRefused(refusal);
}

bool SocketArray::addressHasRoom(const sockets::PeerAddress& address) const {
    if (maxPerAddress_ <= 0) return true;
    const auto it = perAddress_.find(address);
    return it == perAddress_.end() || it->second < maxPerAddress_;
}

void SocketArray::countAddress(const sockets::PeerAddress& address, int delta) {
    // Counted only while a limit is set; one set later counts from then on,
    // and a count never goes below zero.
    if (maxPerAddress_ <= 0 && perAddress_.empty()) return;
    if (delta > 0) {
        ++perAddress_[address];
        return;
    }
    const auto it = perAddress_.find(address);
    if (it != perAddress_.end() && --it->second <= 0) perAddress_.erase(it);
}

void SocketArray::pauseListener(PauseReason reason, bool paused) {
    const unsigned before = listenerPaused_;
    listenerPaused_ = paused ? before | reason : before & ~unsigned(reason);
    Slot& listener = *slots_[0];
    if (listener.fd < 0 || listener.state != Listening) return;
    if (paused && reason == NoDescriptors) {
        // Without a reserve, every close at the limit resumes and pauses again.
        static LogThrottle throttle(kReportEvery);
        if (throttle.pass()) {
            qCWarning(lcSockets,
                      "out of descriptors: not accepting connections until a socket closes");
        }
    }
    if ((before != 0) == (listenerPaused_ != 0)) return;  // epoll is as it must be
    // Paused, the listener leaves the epoll set rather than staying in it
    // with no events: a removal cannot fail, and a listener that stayed
    // readable while paused would wake the loop on every pass.
    if (paused) {
        epoll_ctl(epoll_, EPOLL_CTL_DEL, listener.fd, nullptr);
        return;
    }
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = sockets::tag(0, listener.serial);
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, listener.fd, &ev) != 0) {
        // Still paused: the next socket that closes tries again.
        listenerPaused_ |= NoDescriptors;
        qCWarning(lcSockets,
                  "epoll_ctl(ADD) failed for the listener: %s; not accepting "
                  "connections until a socket closes",
                  strerror(errno));
        return;
    }
    if (reason == NoDescriptors) qCInfo(lcSockets, "accepting connections again");
    if (spareFd_ < 0) spareFd_ = openSpareDescriptor();
}

}  // namespace platform
