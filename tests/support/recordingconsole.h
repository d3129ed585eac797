// A console for server tests: records the log lines and keeps the user list
// as plain strings in insertion order, so tests see exactly what the server did.
// The server keeps count of what is listed and must never ask to remove a
// name the list does not hold: such leaves are counted.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "server/chatconsole.h"

namespace testsupport {

// The operator's name the tests give their servers.
inline const QString kServerName = QStringLiteral("Chat Server");

class RecordingConsole : public server::ChatConsole {
public:
    void LogSystemLine(quint32 colour, const QString& text) override {
        log << QStringLiteral("system %1 %2").arg(colour, 6, 16, QChar('0')).arg(text);
    }
    void LogPresenceLine(const QString& name, bool joined) override {
        log << name + (joined ? " has joined the room." : " has left the room.");
    }
    void LogPresence(const QString& name, bool joined, const QString& address,
                     quint16 port) override {
        addresses << address;
        ports << port;
        LogPresenceLine(name, joined);
    }
    void LogChatLine(const QString& sender, const QString& text) override {
        log << sender + ": " + text;
        if (onChatLine) onChatLine();
    }
    void UserJoined(const QString& name) override { users << name; }
    void UserLeft(const QString& name) override {
        for (int i = 0; i < users.size(); ++i) {
            if (users[i].toLower() == name.toLower()) return users.removeAt(i);
        }
        ++unmatchedLeaves;
    }
    bool IsMinimized() const override { return minimized; }
    void FlashWindow() override { ++flashes; }

    QStringList log;
    QStringList users;
    QStringList addresses;  // of every join and leave, in turn
    QList<quint16> ports;   // the same, their peers' ports
    bool minimized = false;
    int flashes = 0;
    int unmatchedLeaves = 0;
    std::function<void()> onChatLine;
};

}  // namespace testsupport
