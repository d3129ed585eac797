// ServiceBrowser: the Parlomine servers on the LAN, as Avahi finds them.
#pragma once

#include <QDBusConnection>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <optional>

class QDBusMessage;
class QDBusServiceWatcher;

namespace discovery {

// One server, as a client shows it and connects to it.
struct FoundServer {
    QString name;     // the instance name it is announced under
    QString host;     // its host's name ("cupboard.local")
    QString address;  // the address Avahi resolved that name to; an IPv6 link-local
                      // address carries its interface ("fe80::1%eth0")
    quint16 port = 0;
    QMap<QString, QString> txt;  // decodeTxt's pairs

    bool operator==(const FoundServer&) const = default;
};

// Browses for _parlomine._tcp through Avahi's ServiceBrowser and resolves each
// server found through Avahi's resolver. Avahi reports a server once per
// interface and address family it is seen on; servers() lists it once, with
// an IPv4 address where one was resolved (it needs no interface to be
// reached), else an IPv6 one.
//
// Where there is no system bus or no Avahi, the list stays empty and nothing
// else happens; when Avahi stops, its servers go from the list, and browsing
// starts again when it is back. Every D-Bus call is asynchronous.
class ServiceBrowser : public QObject {
    Q_OBJECT
public:
    explicit ServiceBrowser(QDBusConnection bus, QObject* parent = nullptr);
    ~ServiceBrowser() override;

    void start();

    // The servers found and resolved, each once, in the order of their names.
    QList<FoundServer> servers() const;

signals:
    // A server came, went or changed: servers() has another list.
    void serversChanged();

private slots:
    void serverStateChanged(int state, const QString& error);
    // Every ServiceBrowser signal on the connection; see the .cpp.
    void browserSignal(const QDBusMessage& message);

private:
    // Where Avahi saw a server: interface index and protocol.
    using Sighting = QPair<int, int>;
    // A server's sightings, with what resolving each gave.
    using Sightings = QMap<Sighting, std::optional<FoundServer>>;

    void askServerState();
    void createBrowser();
    void handle(const QDBusMessage& message);
    void resolve(const QString& key, Sighting sighting, const QString& name, const QString& domain);
    void forgetAll();

    QDBusConnection bus_;
    QDBusServiceWatcher* watcher_ = nullptr;
    QString browserPath_;
    bool browserRequested_ = false;
    quint64 generation_ = 0;  // grows whenever the browser is given up
    // Signals that came while ServiceBrowserNew had not answered yet.
    QList<QDBusMessage> early_;
    // By name and domain.
    QMap<QString, Sightings> found_;
};

}  // namespace discovery
