/*
 * A single-shot timer whose wait doubles at each schedule(), until reset() or setDelays() puts it
 * back.
 */
#include "client/reconnector.h"

#include <algorithm>

namespace client {

Reconnector::Reconnector(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &Reconnector::attempt);
}

int Reconnector::schedule() {
    const int delay = nextDelayMs_;
    // By default 1000, 2000, 4000, 8000, 16000, then min(32000, 30000) = 30000.
    nextDelayMs_ = std::min(delay * 2, maxDelayMs_);
    timer_.start(delay);
    return delay;
}

void Reconnector::setDelays(int firstMs, int maxMs) {
    firstDelayMs_ = firstMs;
    maxDelayMs_ = maxMs;
    nextDelayMs_ = firstMs;
}

}  // namespace client
