// Puts the server's settings into a running chat service: at the start, and
// again on every reload, for the console and the service alike.
#pragma once

#include <QStringList>
#include <optional>

#include "app/serverconfig.h"
#include "server/chatservice.h"

namespace app {

// Applies every setting that can change while the server runs: the longest
// message (for what arrives from now on, on open connections too), the
// output cap and budget (for every peer's next output), the input budget and
// the allowance per sender (at once, for every connection), the networks
// allowed to connect, the limit per address and the welcome (for connections
// from now on: those open stay); the
// listen address is kept for the next StartListening, at the start. A
// setting left unset goes back to the server's default. The settings must
// come from readServerSettings, which has checked them.
void applyServerSettings(const ServerSettings& settings, server::ChatService& chat);

// The settings of `read` that differ from `running` and take effect only at
// a restart (the port and the listen address), by their names in the file.
QStringList settingsNeedingRestart(const ServerSettings& running, const ServerSettings& read);

// A reload, for both programs: reads the settings again and applies them,
// except the port and the listen address, which stay as the server started.
// `running` becomes what was read. Gives the names of the settings that
// changed but wait for a restart; nothing, with the reason in `error`, when
// the settings cannot be read (the running ones stay).
std::optional<QStringList> reloadServerSettings(const CommandLine& commandLine,
                                                ServerSettings& running, server::ChatService& chat,
                                                QString* error);

}  // namespace app
