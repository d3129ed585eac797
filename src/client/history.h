// History: the chat client's log kept on disk, per server, when the user
// asks for it.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>

namespace client {

class HistoryWriter;

// Collects the lines said on the current server and hands them, a batch at a
// time, to a HistoryWriter on its own thread, so that the window never waits
// for the disk. Lines are handed over within kBatchMs, and all of them when
// the history goes (the thread finishes its writes before it ends).
class History : public QObject {
    Q_OBJECT
public:
    static constexpr int kBatchMs = 500;

    explicit History(qint64 maxBytes = 0, QObject* parent = nullptr);
    ~History() override;

    // The file lines go to from now on; the lines collected for the last one
    // go there first.
    void setPath(const QString& path);
    QString path() const { return path_; }
    void record(const QString& line);
    // Removes the current file, with whatever was collected for it.
    void forget();

private:
    void hand();

    QThread thread_;
    HistoryWriter* writer_;  // lives on thread_, deleted when it finishes
    QString path_;
    QStringList pending_;
    QTimer batch_;
};

}  // namespace client
