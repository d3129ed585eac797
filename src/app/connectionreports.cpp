/*
 * Words the warnings for refused and dropped connections and limits how often they appear. Each
 * reason has its own throttle, picked by the reason's number, so a storm of one kind cannot
 * silence another. Both entry points build the text and hand it to report(), which chooses between
 * a warning and a debug message. The caller may pass the time, which is what the throttle is asked
 * with.
 */
#include "app/connectionreports.h"

#include <QLoggingCategory>

#include "platform/logtext.h"

namespace app {

namespace {

// The warning threshold keeps debug messages off by default, so what the throttle holds back stays
// unseen until a logging rule turns it on.
Q_LOGGING_CATEGORY(lcServerLimits, "parlomine.server", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSocketLimits, "parlomine.sockets", QtWarningMsg)

using Category = const QLoggingCategory& (*)();

// A warning when the throttle lets it through, with the count held back since
// the last; otherwise a debug message, so that with debug on every one shows.
void report(platform::LogThrottle& throttle, Category category, const QString& what,
            ConnectionReports::Clock::time_point now) {
    int heldBack = 0;
    // The throttle also fills in how many were held back, so the warning that passes can account
    // for those that went to debug before it.
    if (throttle.pass(&heldBack, now)) {
        qCWarning(category, "%s%s", qPrintable(what),
                  qPrintable(platform::LogThrottle::moreSince(heldBack)));
    } else {
        qCDebug(category, "%s", qPrintable(what));
    }
}

}  // namespace

ConnectionReports::ConnectionReports()
    : refusals_(std::size_t(platform::RefusalReason::Count), platform::LogThrottle(kReportEvery)),
      drops_(std::size_t(platform::DropReason::Count), platform::LogThrottle(kReportEvery)) {}

void ConnectionReports::refusal(const platform::Refusal& refusal, Clock::time_point now) {
    using platform::RefusalReason;
    platform::LogThrottle& throttle = refusals_[std::size_t(refusal.reason)];
    switch (refusal.reason) {
        case RefusalReason::PoolFull:
            report(throttle, lcServerLimits,
                   QStringLiteral("all %1 client sockets are in use: a connection was refused")
                       .arg(refusal.limit),
                   now);
            break;
        case RefusalReason::PerAddress:
            report(throttle, lcSocketLimits,
                   QStringLiteral("refused a connection from %1: it has %2 already, the most one "
                                  "address may have")
                       .arg(refusal.address)
                       .arg(refusal.limit),
                   now);
            break;
        case RefusalReason::NotAllowed:
            report(throttle, lcSocketLimits,
                   QStringLiteral("refused %1: not in the networks allowed to connect")
                       .arg(refusal.address),
                   now);
            break;
        // Leaves without calling report(), so this reason gives neither a warning nor a debug
        // message here.
        case RefusalReason::Descriptors:  // the socket layer reports the machine's own limit
        case RefusalReason::Count:
            break;
    }
}

void ConnectionReports::drop(const QString& name, const server::Peer& peer,
                             platform::DropReason reason, Clock::time_point now) {
    // The throttle belongs to the reason, not the client: when two clients are dropped for the
    // same reason in quick succession, the second may show only at debug level. The name goes
    // through logText with a length limit before it enters the line.
    report(drops_[std::size_t(reason)], lcSocketLimits,
           QStringLiteral("dropped %1 (%2): %3")
               .arg(peer.address, platform::logText(name, platform::kLogNameLength),
                    QString::fromUtf8(platform::dropText(reason))),
           now);
}

}  // namespace app
