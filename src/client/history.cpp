/*
 * Gathers log lines on the caller's thread and passes them in batches to a writer living on a
 * low-priority worker thread. Recording starts a one-shot timer, whose timeout queues the batch
 * together with its path; a change of path hands the batch over early, and forgetting drops it.
 */
#include "client/history.h"

#include "client/historywriter.h"

namespace client {

History::History(qint64 maxBytes, QObject* parent)
    : QObject(parent),
      writer_(new HistoryWriter(maxBytes > 0 ? maxBytes : HistoryWriter::kMaxBytes)) {
    writer_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, writer_, &QObject::deleteLater);
    thread_.setObjectName(QStringLiteral("history"));
    thread_.start(QThread::LowPriority);
    batch_.setSingleShot(true);
    connect(&batch_, &QTimer::timeout, this, &History::hand);
}

History::~History() {
    hand();
    thread_.quit();  // after the calls queued before it
    thread_.wait();
}

void History::setPath(const QString& path) {
    if (path == path_) return;
    // Comes before path_ changes, because hand() sends the pending lines to whatever path_ holds
    // at that moment.
    hand();
    path_ = path;
}

void History::record(const QString& line) {
    if (path_.isEmpty()) return;
    pending_ << line;
    // Started only when idle, so a steady flow cannot postpone the write: lines at 0, 200 and 400
    // ms leave together at about 500 ms.
    if (!batch_.isActive()) batch_.start(kBatchMs);
}

void History::forget() {
    pending_.clear();
    batch_.stop();
    if (path_.isEmpty()) return;
    QMetaObject::invokeMethod(writer_, "forget", Qt::QueuedConnection, Q_ARG(QString, path_));
}

void History::hand() {
    batch_.stop();
    if (pending_.isEmpty() || path_.isEmpty()) return;
    QMetaObject::invokeMethod(writer_, "append", Qt::QueuedConnection, Q_ARG(QString, path_),
                              Q_ARG(QStringList, pending_));
    pending_.clear();
}

}  // namespace client
