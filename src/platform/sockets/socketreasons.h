// Why the socket layer or the server ended a connection of its own accord, or
// refused one: each reason is counted (SocketCounters) and reported with its
// words, so that an administrator can tell a slow reader from a flood.
#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <cstddef>

namespace platform {

enum class DropReason {
    OutputCap,     // it stopped reading: its unread output passed the cap for one peer
    OutputBudget,  // the output of all peers passed its budget, and its queue was among the longest
    LongMessage,   // it sent a message longer than the longest accepted
    InputBudget,   // what all peers sent and the server had not handled passed its budget
    Count
};

enum class RefusalReason {
    PoolFull,     // every client socket is in use
    PerAddress,   // its address has as many connections as it may
    Descriptors,  // the process is out of descriptors
    NotAllowed,   // its address is outside the networks allowed to connect
    Count
};

// A connection refused: closed at once, with nothing sent.
struct Refusal {
    RefusalReason reason = RefusalReason::PoolFull;
    QString address;  // the peer's, as text; empty for a full pool
    int limit = 0;    // the limit it met: client sockets (PoolFull), connections (PerAddress)
};

// Completes "dropped ADDRESS (NAME): ...".
const char* dropText(DropReason reason);
// A short name for counts: "slow readers", "over the input budget", ...
const char* dropName(DropReason reason);
const char* refusalName(RefusalReason reason);

struct SocketCounters {
    std::array<quint64, std::size_t(DropReason::Count)> dropped{};
    std::array<quint64, std::size_t(RefusalReason::Count)> refused{};

    quint64& operator[](DropReason r) { return dropped[std::size_t(r)]; }
    quint64& operator[](RefusalReason r) { return refused[std::size_t(r)]; }
    quint64 operator[](DropReason r) const { return dropped[std::size_t(r)]; }
    quint64 operator[](RefusalReason r) const { return refused[std::size_t(r)]; }
};

}  // namespace platform
