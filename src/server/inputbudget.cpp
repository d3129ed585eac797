// The input budget: what all connections have sent and the server has not
// handled yet, together, stays within kInputBudget.
//
// Three steps, each only when the one before is not enough:
//  - the nearer the total is to the budget, the less a connection is read in
//    one pass (updateReadLimit), so that no single read takes what is left;
//  - from three quarters of the budget on, a connection that holds more than
//    the average of those holding anything is not read until the total is
//    back under half (checkInputBudget): its peer waits in TCP, and nothing is
//    lost. Complete messages drain by themselves as they are handled;
//  - past the budget, while unfinished messages hold more than half of it,
//    the connections with the longest are dropped until the total is back
//    under seven eighths. An unfinished message waits for its sender, so only
//    dropping frees it; a client that pastes a long message on a slow link is
//    dropped only when others hold more. Complete messages that wait are
//    never a reason to drop: they drain by themselves, and their connections
//    are not read meanwhile. So the total may pass the budget for a while,
//    by reads of at most a kilobyte a pass from connections that hold less
//    than the average, until the messages that wait have been handled.
#include <algorithm>

#include "server/chatserver.h"

namespace server {

using platform::DropReason;

void ChatServer::updateHold(int index) {
    const ClientRecord& r = Clients[index];
    sck_->holdReading(index, r.hasPending() || r.budgetHeld);
}

void ChatServer::checkInputBudget(int index) {
    if (inputHeld_ > inputBudget_ && unfinishedHeld_ > inputBudget_ / 2) {
        dropLargestPartials();
        return;
    }
    if (inputHeld_ < inputBudget_ / 4 * 3 || holders_ == 0) return;
    ClientRecord& r = Clients[index];
    if (r.budgetHeld || r.closing || r.counted <= inputHeld_ / holders_) return;
    r.budgetHeld = true;
    budgetHeld_.push_back(index);
    updateHold(index);
}

void ChatServer::releaseBudgetHolds() {
    // In the order they were held; a connection that left meanwhile has a
    // fresh record, which is not held.
    std::vector<int> held;
    held.swap(budgetHeld_);
    for (const int index : held) {
        if (!Clients.has(index) || !Clients[index].budgetHeld) continue;
        Clients[index].budgetHeld = false;
        updateHold(index);
    }
}

void ChatServer::dropLargestPartials() {
    // Rare (only past the budget), so a walk of the table is fine; it goes
    // down to seven eighths, so that the next arrivals do not walk it again.
    std::vector<std::pair<qsizetype, int>> partials;
    for (int i = 1; i <= Clients.upperBound(); ++i) {
        const ClientRecord& r = Clients[i];
        const qsizetype tail = r.Buffer.size() - r.complete;
        if (tail > 0 && !r.closing) partials.emplace_back(tail, i);
    }
    std::sort(partials.begin(), partials.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    const qsizetype target = inputBudget_ / 8 * 7;
    for (const auto& [tail, index] : partials) {
        if (inputHeld_ <= target || unfinishedHeld_ <= inputBudget_ / 2) break;
        ClientRecord& r = Clients[index];
        // Its complete messages are still handled, as for any drop.
        r.Buffer = r.complete == 0 ? QByteArray() : r.Buffer.first(r.complete);
        recount(r);
        sck_->drop(index, DropReason::InputBudget);
    }
}

void ChatServer::updateReadLimit() {
    // A 256th of what is left, between 1 KiB (a typed line still gets
    // through) and 64 KiB (the socket layer's own read); in powers of two,
    // so that the sockets are told only when it really changes.
    const qsizetype left = std::max<qsizetype>(0, inputBudget_ - inputHeld_);
    qsizetype limit = 1024;
    while (limit < 64 * 1024 && limit * 2 <= left / 256) limit *= 2;
    if (limit == readLimit_) return;
    readLimit_ = limit;
    sck_->setReadLimit(limit);
}

}  // namespace server
