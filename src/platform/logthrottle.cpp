/*
 * Gates repeated reports by time: warn() asks pass(), which hands over and resets the held count,
 * and moreSince() puts that count into words.
 */
#include "platform/logthrottle.h"

namespace platform {

bool LogThrottle::pass(int* heldBack, Clock::time_point now) {
    // A held-back report leaves last_ alone. With a 1000 ms interval, calls at 0, 400 and 1000 ms
    // give true, false, true.
    if (last_ && now - *last_ < interval_) {
        ++held_;
        return false;
    }
    last_ = now;
    if (heldBack) *heldBack = held_;
    held_ = 0;
    return true;
}

QString LogThrottle::moreSince(int heldBack) {
    if (heldBack <= 0) return {};
    return QStringLiteral(" (and %1 more since the last report)").arg(heldBack);
}

void LogThrottle::warn(const QLoggingCategory& (*category)(), const QString& what) {
    int heldBack = 0;
    if (pass(&heldBack)) {
        qCWarning(category, "%s%s", qPrintable(what), qPrintable(moreSince(heldBack)));
    } else {
        qCDebug(category, "%s", qPrintable(what));
    }
}

}  // namespace platform
