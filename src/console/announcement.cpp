// The console's announcement on the LAN: made once the server listens, taken
// back when it stops (Shutdown).
#include <QDBusConnection>

#include "console/frmmain.h"
#include "discovery/announcer.h"
#include "discovery/serverannouncement.h"

namespace console {

void frmMain::setAnnouncement(bool on, std::optional<QString> name) {
    announceOn_ = on;
    announceName_ = std::move(name);
}

void frmMain::announce() {
    if (!announceOn_ || announcer_) return;
    announcer_ = std::make_unique<discovery::Announcer>(QDBusConnection::systemBus());
    discovery::announceServer(*announcer_, announceName_, chat.sockets.LocalPort(0), kServerName);
}

}  // namespace console
