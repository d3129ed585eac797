// Sends the status line to systemd every few seconds while it changes.
#pragma once

#include <QObject>
#include <QString>

#include "server/chatservice.h"
#include "service/statusline.h"

class QTimer;

namespace service {

// What the chat service counts, in the status line's terms.
StatusCounts gatherCounts(const server::ChatService& chat);

class StatusReport : public QObject {
    Q_OBJECT
public:
    // Often enough that systemctl status is current, seldom enough that a
    // busy server does not fill systemd's queue; a line equal to the last
    // one is not sent at all.
    static constexpr int kIntervalMs = 2000;

    explicit StatusReport(const server::ChatService& chat, QObject* parent = nullptr);
    // Sends the line now if it changed, and from then on every interval.
    void start();
    // Ends the line with `note` ("; reload failed: ...") from now on, until
    // another note replaces it; an empty note ends it.
    void setNote(const QString& note);

private:
    void refresh();

    const server::ChatService& chat_;
    QTimer* timer_;
    QString note_;
    QString last_;
};

}  // namespace service
