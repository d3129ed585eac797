// The log category of announcing and finding servers on the LAN.
#pragma once

#include <QLoggingCategory>

namespace discovery {

Q_DECLARE_LOGGING_CATEGORY(lanLog)

}  // namespace discovery
