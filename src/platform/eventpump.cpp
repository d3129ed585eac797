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
    if (sockets_) liveSockets().push_back(sockets_);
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
    // them for later. A handler run here may make or end a pump, and with it
    // a socket array: hold back a copy of the list, released as it was.
    std::vector<std::pair<SocketArray*, bool>> held;
    held.reserve(liveSockets().size());
    for (SocketArray* s : liveSockets()) {
        held.emplace_back(s, s->heldBack());
        s->HoldBack(true);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::ExcludeSocketNotifiers);
    const auto& alive = liveSockets();
    for (auto [s, was] : held) {
        if (std::find(alive.begin(), alive.end(), s) != alive.end()) s->HoldBack(was);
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
