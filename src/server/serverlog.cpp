/*
 * Holds the one definition of the log category that serverlog.h declares.
 */
#include "server/serverlog.h"

namespace server {

Q_LOGGING_CATEGORY(lcServer, "parlomine.server", QtWarningMsg)

}  // namespace server
