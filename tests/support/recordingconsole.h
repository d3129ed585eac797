// A console for server tests: records the log lines and keeps the user list
// as plain strings in insertion order, so tests see exactly what the server did.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "server/chatconsole.h"

namespace testsupport {

class RecordingConsole : public server::ChatConsole {
public:
    QString ServerName() const override { return serverName; }
    void LogSystemLine(quint32 colour, const QString& text) override {
        log << QStringLiteral("system %1 %2").arg(colour, 6, 16, QChar('0')).arg(text);
    }
    void LogPresenceLine(const QString& name, bool joined) override {
        log << name + (joined ? " has joined the room." : " has left the room.");
    }
    void LogChatLine(const QString& sender, const QString& text) override {
        log << sender + ": " + text;
        if (onChatLine) onChatLine();
    }
    void AddItem(const QString& text, int, int icon) override {
        users << text;
        icons << icon;
    }
    int ListCount() const override { return int(users.size()); }
    QString List(int index) const override { return users.value(index); }
    void Remove(int index) override {
        users.removeAt(index);
        icons.removeAt(index);
    }
    int FindUser(const QString& name) const override {
        for (int i = 0; i < users.size(); ++i)
            if (users[i].toLower() == name.toLower()) return i;
        return -1;
    }
    bool IsMinimized() const override { return minimized; }
    void FlashWindow() override { ++flashes; }

    QString serverName = QStringLiteral("Chat Server");
    QStringList log;
    QStringList users;
    QList<int> icons;
    bool minimized = false;
    int flashes = 0;
    std::function<void()> onChatLine;
};

}  // namespace testsupport
