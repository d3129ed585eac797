/*
 * Puts log bytes on a descriptor and keeps in pending_ what a socket will not take yet. A line
 * goes straight out while nothing waits; otherwise it joins the queue, or is counted in lost_ when
 * it does not fit. The socket's notifier then calls drain, which sends the queue in order and,
 * once that is empty, a line with the count.
 */
#include "service/logwriter.h"

#include <errno.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace service {

LogWriter::LogWriter(int fd, QObject* parent) : QObject(parent), fd_(fd) {
    struct stat st {};
    socket_ = fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
    if (!socket_) return;
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    // Enabled only while bytes wait: an idle socket is nearly always writable and would wake the
    // event loop without pause.
    notifier_->setEnabled(false);
    connect(notifier_, &QSocketNotifier::activated, this, &LogWriter::drain);
}

qsizetype LogWriter::writeNow(const char* bytes, qsizetype size) {
    qsizetype done = 0;
    while (done < size) {
        // On a socket, MSG_DONTWAIT keeps this call from waiting without
        // changing the descriptor's flags, which other writers share.
        const ssize_t n = socket_ ? ::send(fd_, bytes + done, std::size_t(size - done),
                                           MSG_DONTWAIT | MSG_NOSIGNAL)
                                  : ::write(fd_, bytes + done, std::size_t(size - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            // Claiming the whole size makes both callers discard the bytes instead of queueing
            // them for another try.
            return size;  // the stream is gone: nothing to keep lines for
        }
    }
    return done;
}

void LogWriter::write(const QByteArray& line) {
    if (pending_.isEmpty() && lost_ == 0) {
        const qsizetype done = writeNow(line.constData(), line.size());
        if (done == line.size()) return;
        // Only the unsent tail waits: if 60 of 100 bytes were taken, the last 40 go out first
        // later, so the line stays whole.
        pending_ = line.sliced(done);
    } else if (pending_.size() + line.size() <= kMaxPending) {
        pending_ += line;
    } else {
        ++lost_;
    }
    if (notifier_) notifier_->setEnabled(true);
}

void LogWriter::drain() {
    pending_.remove(0, writeNow(pending_.constData(), pending_.size()));
    if (pending_.isEmpty() && lost_ > 0) {
        pending_ = QByteArray::number(lost_) +
                   " log lines were not written: the log did not take them in time.\n";
        lost_ = 0;
        pending_.remove(0, writeNow(pending_.constData(), pending_.size()));
    }
    if (notifier_) notifier_->setEnabled(!pending_.isEmpty());
}

}  // namespace service
