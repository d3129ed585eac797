// The socket array's limits: dropping a peer that broke one, and giving
// output memory back to the system once it has stayed unused.
#include <malloc.h>
#include <sys/epoll.h>
#include <sys/socket.h>

#include <QTimer>
#include <algorithm>
#include <vector>

#include "platform/sockets/socketslot.h"

namespace platform {

void SocketArray::dropForLimit(int index, DropReason reason) {
    const Slot* s = slot(index);
    if (!s || s->state != Connected) return;
    ++counters_[reason];
    fail(index, reason);
}

void SocketArray::fail(int index, std::optional<DropReason> dropped) {
    Slot* s = slot(index);
    if (!s || s->state != Connected) return;
    epoll_ctl(epoll_, EPOLL_CTL_DEL, s->fd, nullptr);
    s->interest = 0;
    ::shutdown(s->fd, SHUT_RDWR);
    s->state = Closing;
    s->out.clear();
    closes_.push_back({index, s->serial, dropped});
    // The close event is raised at the end of this pass, or of the next one
    // when no pass is under way, never from inside the send or read that
    // found the failure: the caller may be in the middle of a handler.
    passSoon();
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
        dropForLimit(index, DropReason::OutputBudget);
    }
}

bool SocketArray::raiseCloses() {
    // Taken from the front one by one: a close handler may drop further
    // peers, which join the end. A close raised for a socket that has since
    // been closed, or handed to a new connection, is stale.
    const auto deadline = std::chrono::steady_clock::now() + closeSlice_;
    while (!closes_.empty()) {
        const PendingClose close = closes_.front();
        closes_.pop_front();
        const Slot* s = slot(close.index);
        if (s && s->serial == close.serial && s->state == Closing) {
            if (close.dropped) events_->connectionDropped(close.index, *close.dropped);
            // The drop's handler may have closed the socket itself.
            s = slot(close.index);
            if (s && s->serial == close.serial && s->state == Closing)
                events_->closeEvent(close.index);
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
    }
    return closes_.empty();
}

void SocketArray::trackPeaks() {
    outputPeak_ = std::max(outputPeak_, pool_.bytes());
    recentPeak_ = std::max(recentPeak_, pool_.bytes());
}

void SocketArray::returnIdleMemory() {
    const bool more = pool_.returnIdle(keepClock_());
    // After a burst (a join storm queues a little for every client, many
    // times over) the allocator keeps the freed heap memory and the process
    // its resident memory; give it back once the queues have stayed drained
    // for a whole tick, so that it never happens in the middle of a burst.
    if (outputPeak_ > kTrimAfter && recentPeak_ < outputPeak_ / 16) {
        malloc_trim(0);
        outputPeak_ = recentPeak_;
    }
    recentPeak_ = pool_.bytes();
    // The list of queues to write keeps its memory from pass to pass; once
    // everything is written it can go too.
    if (dirty_.empty()) std::vector<int>().swap(dirty_);
    if (writableAgain_.empty()) std::vector<int>().swap(writableAgain_);
    if (more) {
        returnTimer_->start(kReturnSoon);
    } else if (memoryToReturn()) {
        returnTimer_->start(kReturnInterval);
    } else {
        returnTimer_->stop();
    }
}

}  // namespace platform
