/*
 * Puts the counters of the server and its sockets into one status line for systemd, sent through
 * refresh at the start, on a timer and when the note changes.
 */
#include "daemon/statusreport.h"

#include <QTimer>

#include "daemon/readiness.h"

namespace service {

StatusCounts GatherCounts(const server::ChatService& chat) {
    const server::ServerCounts& server = chat.server.Counts();
    const platform::SocketArray::DropCounts& sockets = chat.sockets.drops();
    StatusCounts counts;
    counts.users = quint64(chat.server.UserCount());
    counts.connections = quint64(chat.server.ConnectionCount());
    counts.relayed = server.relayed;
    counts.dropped = {{QStringLiteral("slow readers"), sockets.slowReaders},
                      {QStringLiteral("over the output budget"), sockets.overBudget},
                      {QStringLiteral("oversize"), server.droppedOversize}};
    counts.refused = {{QStringLiteral("not allowed"), server.refusedNotAllowed},
                      {QStringLiteral("server full"), server.refusedFull}};
    return counts;
}

StatusReport::StatusReport(const server::ChatService& chat, QObject* parent)
    : QObject(parent), chat_(chat), timer_(new QTimer(this)) {
    timer_->setInterval(kIntervalMs);
    connect(timer_, &QTimer::timeout, this, &StatusReport::refresh);
}

void StatusReport::start() {
    // The timer first fires after a whole interval, so the first line is sent here.
    refresh();
    timer_->start();
}

void StatusReport::setNote(const QString& note) {
    note_ = note;
    refresh();
}

void StatusReport::refresh() {
    // The note follows the counts with nothing in between, so it has to bring its own separator.
    const QString line = StatusLine(GatherCounts(chat_)) + note_;
    // On an idle server the line stays the same from tick to tick, and systemd is not told again.
    if (line == last_) return;
    last_ = line;
    NotifyStatus(line);
}

}  // namespace service
