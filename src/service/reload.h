// A reload (SIGHUP, systemctl reload): the configuration file read again and
// what can change applied to the running server, without closing a
// connection.
#pragma once

#include "app/commandline.h"
#include "app/serverconfig.h"
#include "server/chatservice.h"
#include "service/serviceconsole.h"

namespace service {

// Reads the settings as at the start (the file, then the options over it).
// When they are good, applies them (app/applysettings.h, and log_messages),
// keeps them in `running` and logs where they came from, with a warning for
// each that waits for a restart (the port and the listen address: `running`
// keeps the ones listened on). When the file cannot be read or holds a bad value, changes nothing,
// logs the reason as an error and gives it in `error`. True on success.
bool reloadSettings(const app::CommandLine& commandLine, app::ServerSettings& running,
                    server::ChatService& chat, ServiceConsole& console, QString* error);

// "settings from FILE" or "no configuration file (FILE not found); the
// defaults", for the log's first line and each reload's.
QString settingsSource(const app::ServerSettings& settings);

}  // namespace service
