#include "platform/eventpump.h"

#include <QCoreApplication>

#include "platform/sockets/socketarray.h"

namespace platform {

EventPump::EventPump(SocketArray* sockets) : sockets_(sockets) {
    if (sockets_) sockets_->setWriteBreak([this] { windowEventsOnly(); });
}

void EventPump::windowEventsOnly() {
    // Counts as a pump one level down, so that a handler it runs pumps window
    // and timer events at most, and never takes socket events in the middle
    // of the sockets' writing.
    if (depth_ >= 2) return;
    ++depth_;
    const bool held = sockets_->heldBack();
    sockets_->HoldBack(true);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::ExcludeSocketNotifiers);
    sockets_->HoldBack(held);
    --depth_;
}

void EventPump::LetPendingEventsRun() {
    if (depth_ >= 2) return;
    ++depth_;
    // Socket events never come through Qt's dispatch here: the outermost pump
    // takes them itself, below, and a nested pump leaves them for later.
    const bool held = sockets_ && sockets_->heldBack();
    if (sockets_) sockets_->HoldBack(true);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::ExcludeSocketNotifiers);
    if (sockets_) sockets_->HoldBack(held);
    if (depth_ == 1) {
        if (probe_) probe_();
        if (sockets_) sockets_->DispatchPending();
    }
    --depth_;
    last_ = std::chrono::steady_clock::now();
    skipped_ = 0;
}

void EventPump::Sometimes() {
    // Reading the clock costs about as much as a send: look at it every 32nd call.
    if ((++skipped_ & 31u) != 0) return;
    if (std::chrono::steady_clock::now() - last_ < kInterval) return;
    LetPendingEventsRun();
}

}  // namespace platform
