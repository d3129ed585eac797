/*
 * Fills a combo box from a service browser and turns the user's choice into a signal carrying
 * address and port. Each change the browser reports rebuilds the rows; every server row carries
 * its address and port as item data, which the activation handler reads back, so the visible text
 * is never parsed.
 */
#include "client/lanservers.h"

#include <QDBusConnection>

#include "discovery/txtrecord.h"

namespace client {

LanServersBox::LanServersBox(QWidget* parent) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setToolTip(
        "Parlomine servers found on the local network: pick one to fill in its address "
        "and port");
    hide();
    connect(this, &QComboBox::activated, this, [this](int index) {
        // Row 0 is the title, not a server.
        if (index <= 0) return;
        const QString address = itemData(index, AddressRole).toString();
        const quint16 port = quint16(itemData(index, PortRole).toUInt());
        // Back to the title row: the list offers, the host field holds the choice.
        setCurrentIndex(0);
        emit picked(address, port);
    });
}

void LanServersBox::browse() {
    // A second call keeps the browser already running.
    if (browser_) return;
    browser_ = std::make_unique<discovery::ServiceBrowser>(QDBusConnection::systemBus());
    // Connected before start(), so that a change signalled during the start is not missed.
    connect(browser_.get(), &discovery::ServiceBrowser::serversChanged, this,
            &LanServersBox::showServers);
    browser_->start();
}

// Reached only through the browser's signal, so browser_ is set here. Rows are rebuilt from
// nothing, which spares matching old ones against new.
void LanServersBox::showServers() {
    const QList<discovery::FoundServer> servers = browser_->servers();
    clear();
    setVisible(!servers.isEmpty());
    if (servers.isEmpty()) return;
    addItem(servers.size() == 1 ? QStringLiteral("1 server on the LAN")
                                : QStringLiteral("%1 servers on the LAN").arg(servers.size()));
    for (const discovery::FoundServer& server : servers) {
        addItem(QStringLiteral("%1 (%2, port %3)").arg(server.name, server.host).arg(server.port));
        const int row = count() - 1;
        setItemData(row, server.address, AddressRole);
        setItemData(row, server.port, PortRole);
        // A server without this TXT entry gives an empty string, and the tooltip then leaves out
        // the operator part.
        const QString operatorName = server.txt.value(discovery::kTxtServerName);
        setItemData(row,
                    QStringLiteral("%1 at %2%3")
                        .arg(server.host, server.address,
                             operatorName.isEmpty() ? QString() : "; operator " + operatorName),
                    Qt::ToolTipRole);
    }
    setCurrentIndex(0);
}

}  // namespace client
