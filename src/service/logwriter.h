// LogWriter: the service's log on its way to stderr, without ever making the
// event loop wait. When stderr is the journal's socket and journald is slow,
// lines wait here (up to kMaxPending bytes) and go out once the socket takes
// them; past that they are counted and the count is written when there is
// room again. Other streams (a terminal, a file, a pipe) are written as they
// always were.
#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

namespace service {

class LogWriter : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxPending = 1024 * 1024;

    explicit LogWriter(int fd, QObject* parent = nullptr);
    // Writes one whole line, its newline included, or queues it.
    void write(const QByteArray& line);
    // Bytes waiting for the stream; lines lost since the last count written.
    qsizetype pending() const { return pending_.size(); }
    qint64 lost() const { return lost_; }

private:
    // Writes what it can of `bytes` at once; how much was taken.
    qsizetype writeNow(const char* bytes, qsizetype size);
    void drain();

    int fd_;
    bool socket_ = false;
    QByteArray pending_;
    qint64 lost_ = 0;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace service
