// Who may connect: a connection from outside the allowed networks is closed
// before the server takes it, with not a byte sent.
#include "platform/logthrottle.h"
#include "server/chatserver.h"
#include "server/serverlog.h"

namespace server {

bool ChatServer::refuseOutsider(qintptr requestId) {
    if (sck_->Admits(requestId)) return false;
    ++counts_.refusedNotAllowed;
    // A scan of the port from outside can knock thousands of times a second:
    // one warning a minute, with a count of the rest.
    static platform::LogThrottle throttle(std::chrono::minutes(1));
    throttle.warn(lcServer, QStringLiteral("refused %1: not in the networks allowed to connect")
                                .arg(sck_->RequestAddress(requestId)));
    return true;
}

}  // namespace server
