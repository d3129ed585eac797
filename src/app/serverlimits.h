// The server's settings put in force, for the console and the service alike.
#pragma once

#include "app/serverconfig.h"
#include "server/chatservice.h"

namespace app {

// Sets the server's limits from `settings`; what is unset keeps the server
// library's own default. The port is StartListening's, not set here.
void applyServerLimits(const ServerSettings& settings, server::ChatService& chat);

}  // namespace app
