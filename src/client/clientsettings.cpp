/*
 * Keeps the chat client's remembered values in one QSettings object. A getter looks its key up at
 * each call and falls back to a default; the port and the number of history lines are also checked
 * for range there, while the setters store what they are given and then sync. ClientWindow fills
 * its fields from the getters at start, and calls setServer and turnOnConnectAtStart once a
 * connection has succeeded.
 */
#include "client/clientsettings.h"

#include <pwd.h>
#include <unistd.h>

namespace client {

namespace {

// The part before the slash becomes the section in the INI file. A changed key would leave the
// values users have already stored unread.
const QString kHost = QStringLiteral("server/host");
const QString kPort = QStringLiteral("server/port");
const QString kName = QStringLiteral("server/name");
const QString kGeometry = QStringLiteral("window/geometry");
const QString kSplitter = QStringLiteral("window/splitter");
const QString kNotifications = QStringLiteral("notifications/enabled");
const QString kTimestamps = QStringLiteral("log/timestamps");
const QString kHistory = QStringLiteral("history/enabled");
const QString kHistoryLines = QStringLiteral("history/lines");
const QString kToldAboutTray = QStringLiteral("window/told_about_tray");
const QString kConnectAtStart = QStringLiteral("server/connect_at_start");

// $USER, or the account's name where the environment has none (a service,
// a cron job, `env -i`).
QString loginName() {
    const QString user = qEnvironmentVariable("USER");
    if (!user.isEmpty()) return user;
    // Null when the user database has no entry for the effective user; the name is then empty.
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

}  // namespace

// NativeFormat is an INI file on Linux; the folder is the one QStandardPaths
// gives for configuration (XDG_CONFIG_HOME), which QSettings::setPath can move.
ClientSettings::ClientSettings()
    : settings_(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("parlomine"),
                QStringLiteral("parlomine-client")) {}

QString ClientSettings::host() const {
    const QString host = settings_.value(kHost).toString().trimmed();
    return host.isEmpty() ? QStringLiteral("127.0.0.1") : host;
}

quint16 ClientSettings::port() const {
    bool ok = false;
    const int port = settings_.value(kPort).toInt(&ok);
    // The range is tested while the value is still an int: 65537 cast to quint16 first would pass
    // as port 1.
    return ok && port >= 1 && port <= 65535 ? quint16(port) : kDefaultPort;
}

QString ClientSettings::name() const {
    const QString name = settings_.value(kName).toString().trimmed();
    // Still empty when loginName finds nothing either; ClientWindow then keeps its Connect button
    // disabled.
    return name.isEmpty() ? loginName() : name;
}

void ClientSettings::setServer(const QString& host, quint16 port, const QString& name) {
    settings_.setValue(kHost, host);
    settings_.setValue(kPort, port);
    settings_.setValue(kName, name);
    settings_.sync();
}

QByteArray ClientSettings::geometry() const {
    return settings_.value(kGeometry).toByteArray();
}

QByteArray ClientSettings::splitter() const {
    return settings_.value(kSplitter).toByteArray();
}

void ClientSettings::setLayout(const QByteArray& geometry, const QByteArray& splitter) {
    settings_.setValue(kGeometry, geometry);
    settings_.setValue(kSplitter, splitter);
    settings_.sync();
}

bool ClientSettings::notifications() const {
    return settings_.value(kNotifications, true).toBool();
}

void ClientSettings::setNotifications(bool on) {
    settings_.setValue(kNotifications, on);
    settings_.sync();
}

bool ClientSettings::timestamps() const {
    return settings_.value(kTimestamps, true).toBool();
}

void ClientSettings::setTimestamps(bool on) {
    settings_.setValue(kTimestamps, on);
    settings_.sync();
}

bool ClientSettings::connectAtStart() const {
    return settings_.value(kConnectAtStart, false).toBool();
}

void ClientSettings::setConnectAtStart(bool on) {
    settings_.setValue(kConnectAtStart, on);
    settings_.sync();
}

void ClientSettings::turnOnConnectAtStart() {
    // Looks at whether the key is there, not at what it holds, so a stored false stays false.
    if (!settings_.contains(kConnectAtStart)) setConnectAtStart(true);
}

bool ClientSettings::historyEnabled() const {
    return settings_.value(kHistory, false).toBool();
}

void ClientSettings::setHistoryEnabled(bool on) {
    settings_.setValue(kHistory, on);
    settings_.sync();
}

int ClientSettings::historyLines() const {
    bool ok = false;
    const int lines = settings_.value(kHistoryLines).toInt(&ok);
    // Zero is a valid choice, and toInt also gives 0 for a missing value: only ok tells the two
    // apart. A number beyond the limit is not cut down to it: 1001 gives 100, not 1000.
    return ok && lines >= 0 && lines <= kMaxHistoryLines ? lines : 100;
}

void ClientSettings::setHistoryLines(int lines) {
    settings_.setValue(kHistoryLines, lines);
    settings_.sync();
}

bool ClientSettings::toldAboutTray() const {
    return settings_.value(kToldAboutTray, false).toBool();
}

void ClientSettings::setToldAboutTray() {
    settings_.setValue(kToldAboutTray, true);
    settings_.sync();
}

}  // namespace client
