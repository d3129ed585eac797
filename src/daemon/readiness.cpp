#include "daemon/readiness.h"

#include <systemd/sd-daemon.h>

namespace service {

// sd_notify reads NOTIFY_SOCKET and returns 0 without it; a failure to
// tell systemd is not the server's to handle (systemd times the start out).
void NotifyReady() {
    sd_notify(0, "READY=1");
}

void NotifyStopping() {
    sd_notify(0, "STOPPING=1");
}

}  // namespace service
