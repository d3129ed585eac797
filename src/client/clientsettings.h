// ClientSettings: what the chat client remembers from one run to the next.
#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

#include "chat/protocol.h"

namespace client {

// Kept with QSettings in the user's configuration folder, as
// parlomine/parlomine-client.conf under $XDG_CONFIG_HOME (~/.config when that
// is not set). A value that is missing or cannot be read gives its default.
// Each change is written out at once: a client killed with the machine keeps
// what it learnt.
class ClientSettings {
public:
    static constexpr quint16 kDefaultPort = chat::kDefaultPort;

    // The user's own settings.
    ClientSettings();

    // The last server a connection got through to, and the name it joined as.
    // Defaults: 127.0.0.1, 6677 and the login name.
    QString host() const;
    quint16 port() const;
    QString name() const;
    void setServer(const QString& host, quint16 port, const QString& name);

    // The window's geometry and the split between log and user list, as
    // QWidget::saveGeometry and QSplitter::saveState give them; empty at first.
    QByteArray geometry() const;
    QByteArray splitter() const;
    void setLayout(const QByteArray& geometry, const QByteArray& splitter);

    // Desktop notifications for messages that come while the window is not
    // active; on by default.
    bool notifications() const;
    void setNotifications(bool on);
    // HH:MM before each line of the log; on by default.
    bool timestamps() const;
    void setTimestamps(bool on);

    // Connecting by itself when the program starts. Off until a connection
    // first succeeds, which turns it on (turnOnConnectAtStart); from then on
    // only the user's own choice changes it.
    bool connectAtStart() const;
    void setConnectAtStart(bool on);
    // On, unless a value was stored already.
    void turnOnConnectAtStart();

    // The log of each server kept on disk; off by default. The number of its
    // last lines shown again at start: 100 by default, 0 to 1000.
    bool historyEnabled() const;
    void setHistoryEnabled(bool on);
    int historyLines() const;
    void setHistoryLines(int lines);
    static constexpr int kMaxHistoryLines = 1000;

    // Whether the user was told that closing the window leaves the client
    // running in the tray; they are told once.
    bool toldAboutTray() const;
    void setToldAboutTray();

    QString fileName() const { return settings_.fileName(); }

private:
    mutable QSettings settings_;
};

}  // namespace client
