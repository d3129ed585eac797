// The warnings both programs write when the server refuses or drops a
// connection for a limit: the console's on stderr, the service's in its log
// (it takes Qt's messages into its own lines). A storm repeats them thousands
// of times a second, so each kind comes at most once a minute with a count of
// the rest; every one shows as a debug message
// (QT_LOGGING_RULES="parlomine.*.debug=true").
#pragma once

#include <QString>
#include <chrono>
#include <vector>

#include "platform/logthrottle.h"
#include "server/chatconsole.h"

namespace app {

class ConnectionReports {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::minutes kReportEvery{1};

    ConnectionReports();

    // In "parlomine.server" (the pool full) or "parlomine.sockets" (the rest).
    void refusal(const platform::Refusal& refusal, Clock::time_point now = Clock::now());
    // "dropped ADDRESS (NAME): why", in "parlomine.sockets".
    void drop(const QString& name, const server::Peer& peer, platform::DropReason reason,
              Clock::time_point now = Clock::now());

private:
    std::vector<platform::LogThrottle> refusals_;  // one for each reason
    std::vector<platform::LogThrottle> drops_;
};

}  // namespace app
