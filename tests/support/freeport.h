// A TCP port on loopback that nothing listens on at the moment of asking.
#pragma once

#include <QtGlobal>

namespace testsupport {

// Binds port 0 on 127.0.0.1, reads the port the system chose and closes it
// again; 0 when no socket could be made. Another program may take the port
// before the caller does, which on a test machine is rare enough.
quint16 freeLoopbackPort();

}  // namespace testsupport
