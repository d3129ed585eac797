// What the chat server drives on the operator's console: the log and the user list.
#pragma once

#include <QString>
#include <QtGlobal>

namespace server {

// Colours of the log, 0x00BBGGRR.
inline constexpr quint32 kNavy = 0x800000;
inline constexpr quint32 kGreen = 0x008000;

class ChatConsole {
public:
    virtual ~ChatConsole() = default;

    // The operator's chat name ("Chat Server" once the console has started).
    virtual QString ServerName() const = 0;

    virtual void LogSystemLine(quint32 colour, const QString& text) = 0;
    virtual void LogPresenceLine(const QString& name, bool joined) = 0;
    virtual void LogChatLine(const QString& sender, const QString& text) = 0;

    // The user list: item indexes from 0, in the list's own order.
    virtual void AddItem(const QString& text, int position, int icon) = 0;
    virtual int ListCount() const = 0;
    virtual QString List(int index) const = 0;
    virtual void Remove(int index) = 0;
    // The first entry whose text equals `name` when both are lower-cased, or
    // -1. The list keeps its texts lower-cased, so this need not fold every
    // entry on every join.
    virtual int FindUser(const QString& name) const = 0;

    virtual bool IsMinimized() const = 0;
    // Flashes the window's title and task-bar button once.
    virtual void FlashWindow() = 0;
};

}  // namespace server
