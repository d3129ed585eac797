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
}

EventPump::~EventPump() {
    std::erase(livePumps(), this);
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
    ++windowPasses;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::ExcludeSocketNotifiers);
    --windowPasses;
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
