// Announcer: makes a listening server known on the LAN as a DNS-SD service of
// type _parlomine._tcp, through the Avahi daemon's D-Bus API on the system bus.
#pragma once

#include <QDBusConnection>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>

class QDBusMessage;
class QDBusPendingCall;
class QDBusServiceWatcher;

namespace discovery {

// Keeps one entry group with one service in Avahi for as long as the server
// listens, whatever happens around it:
//
// - no system bus, or no Avahi on it: said once in the log (parlomine.lan),
//   and the announcement is made when Avahi appears on the bus;
// - the name is taken on the LAN (AddService fails with a collision, or the
//   group's state turns to collision later): Avahi's alternative name
//   ("Office #2") is asked for and published in its place;
// - Avahi leaves its running state (its host name changes) or restarts: the
//   group is reset or gone, and the service is published again once Avahi's
//   state is running again.
//
// Every D-Bus call is asynchronous (QDBusPendingCallWatcher): the server's
// loop never waits for Avahi. Replies and signals that belong to a group
// given up since (withdrawn, or lost with a restart) are recognised by the
// group's object path or by a generation number, and ignored.
class Announcer : public QObject {
    Q_OBJECT
public:
    // `bus`: the system bus in the programs, where Avahi lives.
    explicit Announcer(QDBusConnection bus, QObject* parent = nullptr);
    ~Announcer() override;

    // Publishes `name` on `port` with the TXT pairs `txt`; once per announcer.
    void announce(const QString& name, quint16 port, const QMap<QString, QString>& txt);
    // Takes the announcement back (the server stopped listening). Avahi also
    // frees the group by itself when this process's bus connection closes.
    void withdraw();

    // The name as published on the LAN (after any collision), once Avahi has
    // established it; empty before and after.
    QString publishedName() const { return established_ ? name_ : QString(); }

signals:
    // The service is published under `name` (again after a collision or a
    // restart of Avahi).
    void established(const QString& name);

private slots:
    // Signals of Avahi's objects, subscribed before the objects exist.
    void serverStateChanged(int state, const QString& error);
    void groupStateChanged(const QDBusMessage& message);

private:
    void askServerState();
    void onServerState(int state);
    void createGroup();
    void addService();
    void takeAlternativeName();
    void dropGroup();
    void freeGroup(const QString& path);
    // Says in the log why a call failed; Avahi missing from the bus is
    // waited for, not an error.
    void reportError(const QDBusMessage& reply);
    // Runs `then` with the reply of `call`, unless the group has been given up
    // in the meantime.
    void whenDone(const QDBusPendingCall& call,
                  std::function<void(const QDBusMessage& reply)> then);
    QDBusPendingCall callServer(const QString& method, const QVariantList& arguments = {});
    QDBusPendingCall callGroup(const QString& method, const QVariantList& arguments = {});
    // A problem worth one warning: the same one again is not repeated until
    // something else was reported in between.
    void warnOnce(const QString& text);
    void inform(const QString& text);

    QDBusConnection bus_;
    QDBusServiceWatcher* watcher_ = nullptr;
    bool wanted_ = false;
    QString name_;
    quint16 port_ = 0;
    QMap<QString, QString> txt_;

    QString groupPath_;            // the entry group's object path; empty while there is none
    bool groupRequested_ = false;  // EntryGroupNew is on its way
    bool established_ = false;
    quint64 generation_ = 0;  // grows whenever the group is given up
    QString lastReport_;
};

}  // namespace discovery
