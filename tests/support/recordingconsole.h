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
    // The log in the window's words, so that tests read what an operator would.
    void connected(const server::Peer& peer) override {
        log << "system 800000 > " + peer.address + " connected!";
    }
    void joined(const QString& name, const server::Peer& peer) override {
        presence(name, true, peer);
    }
    void left(const QString& name, const server::Peer& peer) override {
        presence(name, false, peer);
    }
    void said(const QString& sender, const QString& text, bool byOperator) override {
        log << sender + ": " + text;
        if (byOperator) ++operatorLines;
        if (onChatLine) onChatLine();
    }
    void refused(const platform::Refusal& refusal) override { refusals << refusal; }
    void dropped(const QString& name, const server::Peer& peer,
                 platform::DropReason reason) override {
        drops << Drop{name, peer.address, reason};
    }
    void userJoined(const QString& name) override { users << name; }
    void userLeft(const QString& name) override {
        for (int i = 0; i < users.size(); ++i) {
            if (users[i].toLower() == name.toLower()) return users.removeAt(i);
        }
        ++unmatchedLeaves;
    }

    struct Drop {
        QString name;
        QString address;
        platform::DropReason reason;
    };

    QStringList log;
    QStringList users;
    QStringList addresses;  // of every join and leave, in turn
    QList<quint16> ports;   // the same, their peers' ports
    QList<platform::Refusal> refusals;
    QList<Drop> drops;
    int operatorLines = 0;  // chat lines the operator sent
    int unmatchedLeaves = 0;
    std::function<void()> onChatLine;

private:
    void presence(const QString& name, bool joined, const server::Peer& peer) {
        addresses << peer.address;
        ports << peer.port;
        log << name + (joined ? " has joined the room." : " has left the room.");
    }
};

}  // namespace testsupport
