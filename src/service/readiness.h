// Tells systemd how the service is doing (Type=notify): ready once it
// listens, reloading while it reads its configuration again, stopping when
// it closes, and a status line for systemctl status. Does nothing when not
// run by systemd.
#pragma once

#include <QString>

namespace service {

void notifyReady();
// Systemd 252 has no Type=notify-reload: a reload says RELOADING=1 with the
// time, then READY=1 once it is done, whether it worked or not.
void notifyReloading();
void notifyStopping();
// STATUS=, the line systemctl status shows under the unit.
void notifyStatus(const QString& line);

}  // namespace service
