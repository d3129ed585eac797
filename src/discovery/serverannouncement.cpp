#include "discovery/serverannouncement.h"

#include <QCoreApplication>
#include <QSysInfo>

#include "discovery/announcer.h"
#include "discovery/txtrecord.h"

namespace discovery {

void announceServer(Announcer& announcer, const std::optional<QString>& name, quint16 port,
                    const QString& serverName) {
    QString instance = name.value_or(QSysInfo::machineHostName());
    // A host without a name still needs one on the LAN; Avahi makes it unique.
    if (instance.isEmpty()) instance = QStringLiteral("Parlomine");
    announcer.announce(
        instance, port,
        {{kTxtServerName, serverName}, {kTxtVersion, QCoreApplication::applicationVersion()}});
}

}  // namespace discovery
