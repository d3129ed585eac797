// The service's status line, as systemctl status shows it: who is here, what
// was relayed, and who was dropped or refused and why.
#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace service {

// A count with what it counts, in the words of the line ("slow readers").
struct ReasonCount {
    QString reason;
    quint64 count = 0;
};

// Everything the line says, gathered from the server (statusreport.h). A new
// reason for a drop or a refusal is one more entry.
struct StatusCounts {
    quint64 users = 0;
    quint64 connections = 0;
    quint64 relayed = 0;
    std::vector<ReasonCount> dropped;  // every reason, shown even at 0
    std::vector<ReasonCount> refused;  // shown only where not 0
};

// "412 users on 415 connections; 1,208,331 messages relayed; dropped: 2 slow
// readers, 0 oversize; refused: 0", with refusals by reason once there are any
// ("refused: 3 not allowed, 1 server full").
QString statusLine(const StatusCounts& counts);

}  // namespace service
