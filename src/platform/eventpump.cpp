#include "platform/eventpump.h"

#include <QCoreApplication>
#include <algorithm>
#include <thread>
#include <vector>

#include "platform/sockets/socketarray.h"

namespace platform {

namespace {

// Everything runs on the GUI thread: one depth, and the pumps alive in the
// order they were made.
int pumpDepth = 0;
int windowPasses = 0;  // passes of Qt's loop running inside pumps now
std::vector<EventPump*>& livePumps() {
    static std::vector<EventPump*> pumps;
    return pumps;
}
std::vector<SocketArray*>& liveSockets() {
    static std::vector<SocketArray*> sockets;
    return sockets;
}

// Longest sleep between two passes of a waiting pump: a mouse release or a
// key is handled within this.
constexpr std::chrono::milliseconds kWaitSlice{1};

}  // namespace

EventPump::EventPump(SocketArray* sockets) : sockets_(sockets) {
    livePumps().push_back(this);
    if (!sockets_) return;
    liveSockets().push_back(sockets_);
    // Made by a handler inside a pump: held back like the others.
    if (windowPasses > 0) sockets_->HoldBack(true);
    // A long write of the queues at the end of a batch lets window and timer
    // events run in between; as a pump of its own, so that a handler run
    // there pumps window and timer events at most and never takes socket
    // events in the middle of the sockets' writing.
    sockets_->setWriteBreak([this] { LetWindowEventsRun(); });
}

EventPump::~EventPump() {
    std::erase(livePumps(), this);
    if (sockets_) sockets_->setWriteBreak({});
    auto& all = liveSockets();
    if (auto it = std::find(all.begin(), all.end(), sockets_); sockets_ && it != all.end()) {
        all.erase(it);
    }
}

EventPump& EventPump::Program() {
    if (!livePumps().empty()) return *livePumps().back();
    static EventPump withoutSockets;
    return withoutSockets;
}

int EventPump::depth() {
    return pumpDepth;
}

void EventPump::runWindowEvents() {
    // Socket events never come through Qt's dispatch inside a pump: the
    // outermost LetPendingEventsRun takes them itself, and the rest leave
    // them for later. Only pumps hold sockets back, so when the outermost
    // pass ends, every array goes back to taking its events from the loop.
    if (windowPasses++ == 0) {
        for (SocketArray* s : liveSockets()) s->HoldBack(true);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::ExcludeSocketNotifiers);
    if (--windowPasses == 0) {
        for (SocketArray* s : liveSockets()) s->HoldBack(false);
    }
}

void EventPump::LetPendingEventsRun() {
    if (pumpDepth >= kMaxDepth) return;
    ++pumpDepth;
    runWindowEvents();
    if (pumpDepth == 1) {
        if (probe_) probe_();
        if (sockets_) sockets_->DispatchPending();
    }
    --pumpDepth;
    last_ = std::chrono::steady_clock::now();
    skipped_ = 0;
}

void EventPump::Sometimes() {
    // Reading the clock costs about as much as a send: look at it every 32nd call.
    if ((++skipped_ & 31u) != 0) return;
    if (std::chrono::steady_clock::now() - last_ < kInterval) return;
    LetPendingEventsRun();
}

void EventPump::LetWindowEventsRun(std::chrono::milliseconds wait) {
    if (pumpDepth >= kMaxDepth) return;
    ++pumpDepth;
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        runWindowEvents();
        const auto left = until - std::chrono::steady_clock::now();
        if (left <= left.zero()) break;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(left, kWaitSlice));
    }
    --pumpDepth;
}

}  // namespace platform
