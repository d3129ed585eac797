// The service's status line as systemctl status shows it.
#include "service/statusline.h"

#include <gtest/gtest.h>

namespace {

using service::StatusCounts;

TEST(statusLine, GroupsLargeNumbersAndNamesEveryDropReason) {
    StatusCounts counts;
    counts.users = 412;
    counts.connections = 415;
    counts.relayed = 1208331;
    // Once the list holds a reason, it is printed even at zero, hence 0 oversize in the expected
    // line.
    counts.dropped = {{"slow readers", 2}, {"oversize", 0}};
    // Refusals go the other way: when every reason is at zero they shrink to a bare "refused: 0".
    counts.refused = {{"not allowed", 0}, {"server full", 0}};
    EXPECT_EQ(service::statusLine(counts),
              "412 users on 415 connections; 1,208,331 messages relayed; dropped: 2 slow "
              "readers, 0 oversize; refused: 0");
}

TEST(statusLine, ShowsRefusalsByReasonOnceThereAreAny) {
    StatusCounts counts;
    counts.users = 1;
    counts.connections = 1;
    counts.relayed = 1;
    // server full stays at zero and is skipped between two reasons that are not.
    counts.refused = {{"not allowed", 1000}, {"server full", 0}, {"per address", 3}};
    EXPECT_EQ(service::statusLine(counts),
              "1 user on 1 connection; 1 message relayed; refused: 1,000 not allowed, 3 per "
              "address");
}

}  // namespace
