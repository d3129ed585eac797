// Tells systemd how the service is doing (Type=notify): ready once it
// listens, stopping when it closes. Does nothing when not run by systemd.
#pragma once

namespace service {

void NotifyReady();
void NotifyStopping();

}  // namespace service
