/*
 * Reads the chat server's counters on a timer and sends systemd the line made from them. The first
 * start, a new note and each tick all go through refresh, which compares the line with the last
 * one sent. The chat service is held by reference, so it must outlive the report.
 */
#include "service/statusreport.h"

#include <QTimer>

#include "service/readiness.h"

namespace service {

StatusCounts gatherCounts(const server::ChatService& chat) {
    const platform::SocketCounters& sockets = chat.sockets.counters();
    StatusCounts counts;
    counts.users = quint64(chat.server.userCount());
    counts.connections = quint64(chat.server.connectionCount());
    counts.relayed = chat.server.counts().relayed;
    // Reasons are walked by number from 0 up to Count, so one added before Count appears in the
    // line by itself.
    for (int r = 0; r < int(platform::DropReason::Count); ++r) {
        const auto reason = platform::DropReason(r);
        counts.dropped.push_back(
            {QString::fromLatin1(platform::dropName(reason)), sockets[reason]});
    }
    for (int r = 0; r < int(platform::RefusalReason::Count); ++r) {
        const auto reason = platform::RefusalReason(r);
        counts.refused.push_back(
            {QString::fromLatin1(platform::refusalName(reason)), sockets[reason]});
    }
    return counts;
}

StatusReport::StatusReport(const server::ChatService& chat, QObject* parent)
    : QObject(parent), chat_(chat), timer_(new QTimer(this)) {
    timer_->setInterval(kIntervalMs);
    connect(timer_, &QTimer::timeout, this, &StatusReport::refresh);
}

void StatusReport::start() {
    refresh();
    timer_->start();
}

void StatusReport::setNote(const QString& note) {
    note_ = note;
    // This sends the line at once, even before start has set the timer going.
    refresh();
}

void StatusReport::refresh() {
    const QString line = statusLine(gatherCounts(chat_)) + note_;
    if (line == last_) return;
    last_ = line;
    notifyStatus(line);
}

}  // namespace service
