#include "discovery/discoverylog.h"

namespace discovery {

// Information and up by default: an announcement and its failures are worth a
// line each; the debug lines follow every D-Bus step.
Q_LOGGING_CATEGORY(lanLog, "parlomine.lan", QtInfoMsg)

}  // namespace discovery
