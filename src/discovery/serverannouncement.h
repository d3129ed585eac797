// What a Parlomine server announces about itself, the same for the console
// and the service.
#pragma once

#include <QString>
#include <optional>

namespace discovery {

class Announcer;

// Announces the server listening on `port` under `name`, or under the host's
// name when none is given (what users know the machine by). The TXT record
// carries `serverName` (the operator's chat name, shown in the user list)
// and the program's version.
void announceServer(Announcer& announcer, const std::optional<QString>& name, quint16 port,
                    const QString& serverName);

}  // namespace discovery
