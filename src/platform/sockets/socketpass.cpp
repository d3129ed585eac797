// The socket array's passes: reading each ready socket once, letting the
// handler work through what waits, and writing the queues a slice at a time.
// No handler runs inside another, and nothing here runs the event loop.
#include <errno.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>

#include "platform/sockets/socketslot.h"

namespace platform {

using namespace sockets;

// Not checked for its dynamic type under UBSan: the check needs a free
// descriptor of its own, and a pass must run with none left (the check then
// reports a valid handler as the wrong type).
__attribute__((no_sanitize("vptr"))) void SocketArray::dispatchPending() {
    if (passProbe_) passProbe_();
    constexpr int kMaxEvents = 256;
    epoll_event events[kMaxEvents];
    const int n = epoll_wait(epoll_, events, kMaxEvents, 0);
    for (int i = 0; i < n; ++i) {
        dispatchEvent(tagIndex(events[i].data.u64), tagSerial(events[i].data.u64),
                      events[i].events);
    }
    workLeft_ = events_->handleWaiting();
    const bool closed = raiseCloses();
    if ((listenerPaused_ & ClosesWaiting) && closes_.size() < kClosesBeforeAccept / 2)
        pauseListener(ClosesWaiting, false);
    maskHeldSockets();
    // A pass that read one socket at most and has nothing left to handle
    // writes for longer: the queues hold a broadcast that nothing follows
    // (the pass that read and handled it included), and it goes out before
    // the window's events run (the log's line and its painting that the same
    // message asked for), not between them.
    const bool written = writeWhenDue(n <= 1 && !workLeft_ ? kQuietWriteFactor : 1);
    if (workLeft_ || !closed || !written || n == kMaxEvents) {
        passSoon();
    } else if (!passTimer_->isActive()) {  // a drop in this pass may have asked for one
        notifier_->setEnabled(true);       // epoll tells when there is more
    }
}

void SocketArray::passSoon() {
    // Passes run from the zero-time timer, never straight from the notifier.
    // Qt's GLib dispatcher runs timers at idle priority after each round of
    // them, until a turn of the loop with no other source ready: with a
    // notifier ready on every turn, as it is under load, the window's timers
    // (the log's refresh, the list's, the operator's own) waited tens of
    // milliseconds. From the timer, a pass runs beside every other timer
    // that is due. Either the timer runs or the notifier watches, always.
    notifier_->setEnabled(false);
    if (!passTimer_->isActive()) passTimer_->start(0);
}

void SocketArray::dispatchEvent(int index, quint32 serial, quint32 events) {
    // A handler earlier in this pass may have closed the socket or handed
    // its index to a new connection: such an event is stale.
    Slot* s = slot(index);
    if (!s || s->serial != serial || s->fd < 0) return;
    if (index == 0) {
        acceptPending();
        return;
    }
    if (s->state != Connected) return;
    if ((events & EPOLLOUT) && !s->writable) {
        // The kernel has room again. The queue goes out with the next write
        // slice rather than here: a pass with hundreds of writable peers
        // would otherwise write them all before the window's events run.
        // It goes out first, though: it holds the oldest output of any
        // queue, a reader that fell behind. Behind the other queues it would
        // wait a whole walk again, and a slow reader would get every message
        // a walk late.
        s->writable = true;
        writableAgain_.push_back(index);
    }
    // The peer closed its end, or the connection failed.
    const bool gone = events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR);
    if (!gone && !(events & EPOLLIN)) return;
    if (s->readHeld) {
        // Its messages still wait. A hang-up or an error cannot be masked and
        // would be reported on every pass: leave the set until the hold ends,
        // and the read then finds the end of the stream.
        if (events & (EPOLLHUP | EPOLLERR)) {
            epoll_ctl(epoll_, EPOLL_CTL_DEL, s->fd, nullptr);
            s->parked = true;
        }
        return;
    }
    // The output gate: see readGate(). A peer that has closed its end is read
    // all the same: it sends nothing more, and its leave must be seen.
    if (!gone && s->watchingWrite && s->out.cost() > readGate()) {
        s->readGated = true;
        if (!updateInterest(index, *s)) fail(index);
        return;
    }
    readFrom(index);
}

void SocketArray::readFrom(int index) {
    Slot* s = slot(index);
    const quint32 serial = s->serial;
    bool ended = false;
    qsizetype got = 0;
    char buffer[16384];
    while (got < readLimit_) {
        const std::size_t want = std::min(sizeof buffer, std::size_t(readLimit_ - got));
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
        epoll_ctl(epoll_, EPOLL_CTL_DEL, s->fd, nullptr);
        s->interest = 0;
        s->state = Closing;
        // Nothing more is written to a peer that has gone; its queue would
        // only hold memory, out of the budget's reach, while its last
        // messages are handled.
        s->out.clear();
        // Raised at the end of the pass, after the messages it read have
        // had their turn, and within the pass's slice for closes.
        closes_.push_back({index, serial, std::nullopt});
    }
    if (got > 0) events_->DataArrival(index, s->in.size());
}

void SocketArray::flush(int index) {
    Slot* s = slot(index);
    if (!s || s->fd < 0 || s->state != Connected) return;
    s->writable = false;
    constexpr int kMaxChunks = 64;
    iovec iov[kMaxChunks];
    while (!s->out.empty()) {
        const int chunks = s->out.gather(iov, kMaxChunks);
        ssize_t n;
        if (chunks == 1) {
            // Most writes are one message to a peer that keeps up: send()
            // spares the kernel copying in and checking a vector of one.
            n = ::send(s->fd, iov[0].iov_base, iov[0].iov_len, MSG_NOSIGNAL);
        } else {
            msghdr message{};
            message.msg_iov = iov;
            message.msg_iovlen = std::size_t(chunks);
            n = ::sendmsg(s->fd, &message, MSG_NOSIGNAL);
        }
        if (n > 0) {
            s->out.consume(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            fail(index);
            return;
        }
    }
    // Watched for writing only while the kernel refuses some: unwatched, the
    // rest would never go out; watched with nothing left, the loop would wake
    // on every pass. A gated peer is read again once it has taken most of
    // its backlog.
    s->watchingWrite = !s->out.empty();
    if (s->readGated && s->out.cost() <= readGate() / 2) s->readGated = false;
    // A newcomer's user list may pass the cap only until it has gone out.
    if (s->out.empty()) s->allowance = 0;
    if (!updateInterest(index, *s)) fail(index);
}

bool SocketArray::writeQueues(bool sliced, int slices) {
    // Writing raises no socket events: a failure is raised as a close from
    // the loop later. The slots are looked up afresh, since a handler may
    // have closed or removed any of them since they were queued.
    trackPeaks();
    const auto deadline = std::chrono::steady_clock::now() + slices * writeSlice_;
    if (!writeWritableAgain(sliced, deadline)) return false;
    std::size_t i = written_;
    for (; i < dirty_.size(); ++i) {
        // Reading the clock costs about as much as a short write's queue
        // work: look at it every 16th queue.
        if (sliced && ((i - written_) & 15u) == 15u &&
            std::chrono::steady_clock::now() >= deadline) {
            break;
        }
        prefetchAhead(i);
        Slot* s = slot(dirty_[i]);
        if (!s || !s->dirty) continue;
        s->dirty = false;
        if (!s->watchingWrite || s->writable) flush(dirty_[i]);
    }
    if (i < dirty_.size()) {
        // A slot written here that gets more output before the list is done
        // goes on its end again. While the writing is behind (a join storm
        // broadcasts to every slot, join after join), the written part would
        // grow past a million entries and keep that memory for good: drop it
        // once it is the larger half, which costs a move of what is left.
        if (2 * i >= dirty_.size()) {
            dirty_.erase(dirty_.begin(), dirty_.begin() + std::ptrdiff_t(i));
            i = 0;
        }
        written_ = i;
        return false;
    }
    dirty_.clear();  // keeps its memory for the next pass
    written_ = 0;
    // Memory freed here is kept for the next pass; the return timer gives
    // back what stays unused. The timer is asked last: most passes have
    // nothing to give back.
    if (memoryToReturn() && !returnTimer_->isActive()) returnTimer_->start(kReturnInterval);
    return true;
}

bool SocketArray::writeWritableAgain(bool sliced, std::chrono::steady_clock::time_point deadline) {
    std::size_t i = 0;
    for (; i < writableAgain_.size(); ++i) {
        if (sliced && (i & 15u) == 15u && std::chrono::steady_clock::now() >= deadline) break;
        const int index = writableAgain_[i];
        Slot* s = slot(index);
        // Written since, closed, or its index handed on: nothing to do. A
        // place it still has further down the list of queues to write finds
        // it clean.
        if (!s || !s->writable) continue;
        s->dirty = false;
        flush(index);
    }
    writableAgain_.erase(writableAgain_.begin(), writableAgain_.begin() + std::ptrdiff_t(i));
    return writableAgain_.empty();
}

void SocketArray::prefetchAhead(std::size_t i) const {
    // After a broadcast, thousands of queues were filled since the one the
    // walk is at: its slot, its chunk and its bytes are three misses, and the
    // bytes on another page each time. A write is a system call of several
    // microseconds, time enough for each step to arrive before the next step
    // reads it: the slot three queues ahead, its chunk two, its bytes one.
    // The slots looked at here are only read; a stale index finds no slot.
    const auto at = [this](std::size_t k) -> const Slot* {
        return k < dirty_.size() ? slot(dirty_[k]) : nullptr;
    };
    if (const Slot* s = at(i + 3)) __builtin_prefetch(s);
    if (const Slot* s = at(i + 2)) s->out.prefetchHead();
    if (const Slot* s = at(i + 1)) s->out.prefetchBytes();
}

bool SocketArray::writeWhenDue(int slices) {
    if (dirty_.empty() && writableAgain_.empty()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (workLeft_ && now - lastWrite_ < kWriteEvery) return false;
    lastWrite_ = now;
    return writeQueues(true, slices);
}

void SocketArray::writeSliceBeforeSleep() {
    // Before every wait of the loop: what other handlers queued goes out
    // now, and a timer that is due keeps the loop awake while some is left.
    if (!writeWhenDue()) passSoon();
}

void SocketArray::maskHeldSockets() {
    for (const int index : holds_) {
        Slot* s = slot(index);
        if (s && s->readHeld && s->state == Connected && !updateInterest(index, *s)) fail(index);
    }
    holds_.clear();
}

}  // namespace platform
