// What the socket array keeps per socket, and what its source files share.
// Internal to the socket array.
#pragma once

#include <QByteArray>
#include <QLoggingCategory>

#include "platform/sockets/addresses.h"
#include "platform/sockets/cellpool.h"
#include "platform/sockets/outputqueue.h"
#include "platform/sockets/socketarray.h"

namespace platform {

// A broadcast appends to every slot in turn: what SendData reads and writes
// (the state, the flags and the queue's own fields) comes first, in the
// slot's first cache line, so that each slot costs one miss and its queue's
// block another.
struct alignas(64) SocketArray::Slot {
    explicit Slot(OutputPool* pool) : out(pool) {}
    // Side by side with the slots made before and after it: see CellPool.
    static void* operator new(std::size_t) { return cells().allocate(); }
    static void operator delete(void* p) { cells().release(p); }
    static CellPool<Slot>& cells();

    int state = Closed;
    bool watchingWrite = false;  // the kernel refused output: EPOLLOUT is wanted
    bool writable = false;       // EPOLLOUT came: the next write slice retries
    bool dirty = false;          // in the array's list of queues to write
    bool readHeld = false;       // see holdReading
    bool readGated = false;      // see kReadGate
    bool parked = false;         // out of the epoll set until its hold ends
    OutputQueue out;
    quint32 interest = 0;     // the events epoll has for it now
    qsizetype allowance = 0;  // output allowed beyond the cap until the queue drains
    int fd = -1;
    quint32 serial = 0;
    quint16 localPort = 0;
    sockets::PeerAddress remote;  // see RemoteHostIP
    QByteArray in;
};

inline void SocketArray::markDirty(int index, Slot& s) {
    if (s.dirty) return;
    s.dirty = true;
    dirty_.push_back(index);
}

// Failures the socket layer handles by itself but an operator should hear of:
// a socket epoll will not watch, connections refused for lack of descriptors,
// peers dropped for a limit. Warnings only; each says what was done about it.
Q_DECLARE_LOGGING_CATEGORY(lcSockets)

namespace sockets {

// epoll carries the index and the serial, so an event that was collected before
// its socket changed hands is recognised as stale.
inline quint64 tag(int index, quint32 serial) {
    return (quint64(serial) << 32) | quint32(index);
}
inline int tagIndex(quint64 t) {
    return int(t & 0xffffffffu);
}
inline quint32 tagSerial(quint64 t) {
    return quint32(t >> 32);
}

}  // namespace sockets

// Opens the descriptor kept in reserve for refusing connections when the
// process is out of descriptors (see acceptOne).
int openSpareDescriptor();

}  // namespace platform
