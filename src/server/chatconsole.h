// What the chat server drives on the operator's console: the log and the user
// list. The console only shows; who is present is the server's to know.
#pragma once

#include <QString>
#include <QtGlobal>

#include "chat/roomview.h"

namespace server {

// Colours of the log, 0x00BBGGRR.
inline constexpr quint32 kNavy = 0x800000;

// The user list's steps (UserJoined, UserLeft) come from the server's room.
class ChatConsole : public chatcore::RoomView {
public:
    virtual ~ChatConsole() = default;

    virtual void LogSystemLine(quint32 colour, const QString& text) = 0;
    virtual void LogPresenceLine(const QString& name, bool joined) = 0;
    // A join or a leave with the peer's address and port. The window's log
    // shows the name only; a console that keeps a record of connections (the
    // service's) wants to know where the peer was.
    virtual void LogPresence(const QString& name, bool joined, const QString& /*address*/,
                             quint16 /*port*/) {
        LogPresenceLine(name, joined);
    }
    virtual void LogChatLine(const QString& sender, const QString& text) = 0;
    // A connection was accepted. The window's log names the address; a
    // record of connections wants the port too, to tell two of one host apart.
    virtual void LogConnection(const QString& address, quint16 /*port*/) {
        LogSystemLine(kNavy, "> " + address + " connected!");
    }

    virtual bool IsMinimized() const = 0;
    // Flashes the window's title and task-bar button once.
    virtual void FlashWindow() = 0;
};

}  // namespace server
