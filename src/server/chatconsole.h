// What the chat server drives on the operator's console: the log and the user
// list. The console only shows; who is present is the server's to know.
#pragma once

#include <QString>
#include <QtGlobal>

namespace server {

// Colours of the log, 0x00BBGGRR.
inline constexpr quint32 kNavy = 0x800000;

class ChatConsole {
public:
    virtual ~ChatConsole() = default;

    virtual void LogSystemLine(quint32 colour, const QString& text) = 0;
    virtual void LogPresenceLine(const QString& name, bool joined) = 0;
    // A join or a leave with the peer's address. The window's log shows the
    // name only; a console that keeps a record of connections (the service's)
    // wants to know where the peer was.
    virtual void LogPresence(const QString& name, bool joined, const QString& /*address*/) {
        LogPresenceLine(name, joined);
    }
    virtual void LogChatLine(const QString& sender, const QString& text) = 0;

    // The user list. It starts with the server's own entry, which the console
    // puts there itself. A join adds an entry for `name`; a leave removes the
    // first entry whose name equals `name` without regard to case, which the
    // server calls only while such an entry is there.
    virtual void UserJoined(const QString& name) = 0;
    virtual void UserLeft(const QString& name) = 0;

    virtual bool IsMinimized() const = 0;
    // Flashes the window's title and task-bar button once.
    virtual void FlashWindow() = 0;
};

}  // namespace server
