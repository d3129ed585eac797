// HistoryWriter: appends the chat client's log lines to their files, on a
// thread of its own.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace client {

// Lives on the history thread; the window reaches it only through queued
// calls, which run in the order they were made (so a "forget" comes after
// the lines before it) and share nothing: no locks. A file that grows past
// maxBytes is cut to its newer half, at a line's start.
class HistoryWriter : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxBytes = 1024 * 1024;

    explicit HistoryWriter(qint64 maxBytes = kMaxBytes) : maxBytes_(maxBytes) {}

public slots:
    // Appends `lines` to the file at `path`, making its folder if need be.
    void append(const QString& path, const QStringList& lines);
    // Removes the file at `path`.
    void forget(const QString& path);

private:
    void trim(const QString& path);

    qint64 maxBytes_;
};

}  // namespace client
