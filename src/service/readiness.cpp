#include "service/readiness.h"

#include <systemd/sd-daemon.h>
#include <time.h>

#include <QByteArray>

namespace service {

// sd_notify reads NOTIFY_SOCKET and returns 0 without it; a failure to
// tell systemd is not the server's to handle (systemd times the start out).
void notifyReady() {
    sd_notify(0, "READY=1");
}

void notifyReloading() {
    // MONOTONIC_USEC lets systemd tell this reload's READY=1 from an earlier one.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const quint64 usec = quint64(now.tv_sec) * 1000000 + quint64(now.tv_nsec) / 1000;
    sd_notify(0, ("RELOADING=1\nMONOTONIC_USEC=" + QByteArray::number(usec)).constData());
}

void notifyStopping() {
    sd_notify(0, "STOPPING=1");
}

void notifyStatus(const QString& line) {
    // One line: a line break would end the field.
    QString text = line;
    text.replace('\n', ' ');
    sd_notify(0, ("STATUS=" + text.toUtf8()).constData());
}

}  // namespace service
