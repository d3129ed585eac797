/*
 * Words the counters as a single line, with the drops and refusals listed by reason in the order
 * they were given.
 */
#include "service/statusline.h"

#include <QStringList>

namespace service {

namespace {

// 1208331 -> "1,208,331": the line is read at a glance, in any locale the
// journal is shown in.
QString grouped(quint64 n) {
    QString digits = QString::number(n);
    // Working from the right keeps the positions still to come valid: 1208331 has 7 digits, so
    // commas go in at 4, then at 1. With three digits or fewer the loop does not run.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, ',');
    return digits;
}

QString counted(quint64 n, const char* one, const char* many) {
    return grouped(n) + ' ' + QLatin1String(n == 1 ? one : many);
}

}  // namespace

QString statusLine(const StatusCounts& counts) {
    QString line = counted(counts.users, "user", "users") + " on " +
                   counted(counts.connections, "connection", "connections") + "; " +
                   counted(counts.relayed, "message", "messages") + " relayed";
    QStringList dropped;
    for (const ReasonCount& r : counts.dropped) dropped << grouped(r.count) + ' ' + r.reason;
    if (!dropped.isEmpty()) line += "; dropped: " + dropped.join(", ");
    QStringList refused;
    for (const ReasonCount& r : counts.refused) {
        if (r.count) refused << grouped(r.count) + ' ' + r.reason;
    }
    line += "; refused: " + (refused.isEmpty() ? QStringLiteral("0") : refused.join(", "));
    return line;
}

}  // namespace service
