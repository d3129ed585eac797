// The chat server's log category, "parlomine.server": connections it refuses.
// Warnings only by default (QT_LOGGING_RULES="parlomine.server.debug=true"
// shows every refusal).
#pragma once

#include <QLoggingCategory>

namespace server {

Q_DECLARE_LOGGING_CATEGORY(lcServer)

}  // namespace server
