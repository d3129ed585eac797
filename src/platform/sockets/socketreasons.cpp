/*
 * Turns drop and refusal reasons into fixed words by using the enum value as an index into
 * constant tables; the pointers returned are to string literals, so they stay valid for the whole
 * run and must not be freed.
 */
#include "platform/sockets/socketreasons.h"

#include <iterator>

namespace platform {

namespace {

// By DropReason: the report's end, and the short name a count goes by.
struct DropWords {
    const char* text;
    const char* name;
};
constexpr DropWords kDrops[] = {
    {"its unread output passed the cap for one peer", "slow readers"},
    {"the output of all peers passed its budget, and its queue was one of the longest",
     "over the output budget"},
    {"it sent a message longer than the longest the server accepts", "oversize"},
    {"what all peers sent and the server had not handled yet passed its budget, and its "
     "unfinished message was one of the longest",
     "over the input budget"},
};
// The array takes its length from its rows, so a new DropReason without a row stops the build.
// Rows in the wrong order would still compile: keep them in the enum's order.
static_assert(std::size(kDrops) == std::size_t(DropReason::Count));

// By RefusalReason.
constexpr const char* kRefusals[] = {"server full", "per address", "out of descriptors",
                                     "not allowed"};
static_assert(std::size(kRefusals) == std::size_t(RefusalReason::Count));

}  // namespace

const char* dropText(DropReason reason) {
    // The index is not checked, so Count must not be passed: it is 4, and the last row is 3
    // (InputBudget).
    return kDrops[std::size_t(reason)].text;
}

const char* dropName(DropReason reason) {
    return kDrops[std::size_t(reason)].name;
}

const char* refusalName(RefusalReason reason) {
    // PerAddress is 1 and so gives "per address"; here too Count is not a valid argument.
    return kRefusals[std::size_t(reason)];
}

}  // namespace platform
