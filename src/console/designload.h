// Reading the console's window designs with their failures reported under
// the log category "parlomine.console" (warnings only by default).
#pragma once

#include <QLoggingCategory>
#include <QString>

#include "platform/windowdesign.h"

namespace console {

Q_DECLARE_LOGGING_CATEGORY(lcConsole)

// The design at `path`. One that cannot be read is reported and gives an
// empty design, so that the window is still made, with its controls' defaults;
// every line that cannot be read is reported too.
platform::WindowDesign loadWindowDesign(const QString& path);

}  // namespace console
