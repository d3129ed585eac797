// LanServersBox: the Parlomine servers on the LAN, offered beside the host
// field; picking one fills in host and port.
#pragma once

#include <QComboBox>
#include <memory>

#include "discovery/servicebrowser.h"

namespace client {

// Lists what the browser finds, each server once as "name (host, port N)",
// updated as servers come and go, under a first row that names the list.
// Hidden while there is none, so that without Avahi (or without servers) the
// window looks as it always did. Picking a row gives the address Avahi
// resolved, not the host's .local name, which a system without an mDNS
// resolver could not look up.
class LanServersBox : public QComboBox {
    Q_OBJECT
public:
    explicit LanServersBox(QWidget* parent = nullptr);

    // Starts browsing on the system bus. The program calls it once its
    // window is made; a window without it (in tests) lists nothing and never
    // touches the system bus.
    void browse();

signals:
    void picked(const QString& address, quint16 port);

private:
    static constexpr int AddressRole = Qt::UserRole;
    static constexpr int PortRole = Qt::UserRole + 1;

    void showServers();

    std::unique_ptr<discovery::ServiceBrowser> browser_;
};

}  // namespace client
