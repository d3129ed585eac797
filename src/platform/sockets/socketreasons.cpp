#include "platform/sockets/socketreasons.h"

namespace platform {

const char* dropText(DropReason reason) {
    switch (reason) {
        case DropReason::OutputCap:
            return "its unread output passed the cap for one peer";
        case DropReason::OutputBudget:
            return "the output of all peers passed its budget, and its queue was one of the "
                   "longest";
        case DropReason::LongMessage:
            return "it sent a message longer than the longest the server accepts";
        case DropReason::InputBudget:
            return "what all peers sent and the server had not handled yet passed its budget, "
                   "and its unfinished message was one of the longest";
        case DropReason::Count:
            break;
    }
    return "";
}

const char* dropName(DropReason reason) {
    switch (reason) {
        case DropReason::OutputCap:
            return "slow readers";
        case DropReason::OutputBudget:
            return "over the output budget";
        case DropReason::LongMessage:
            return "oversize";
        case DropReason::InputBudget:
            return "over the input budget";
        case DropReason::Count:
            break;
    }
    return "";
}

const char* refusalName(RefusalReason reason) {
    switch (reason) {
        case RefusalReason::PoolFull:
            return "no free socket";
        case RefusalReason::PerAddress:
            return "too many from one address";
        case RefusalReason::Descriptors:
            return "out of descriptors";
        case RefusalReason::Count:
            break;
    }
    return "";
}

}  // namespace platform
