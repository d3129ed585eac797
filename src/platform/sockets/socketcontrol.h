// The face of the socket control array that the chat server drives: socket 0
// listens, sockets 1 and up each serve one connection, all addressed by index.
// SocketArray is the real one; a test may give the server another.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <chrono>

#include "platform/sockets/socketreasons.h"

namespace platform {

// The events a socket control array raises. Handlers run on the GUI thread,
// one at a time and each to its end: no handler runs inside another.
//
// The array works in passes. A pass reads each ready connection once and
// hands what came to DataArrival, then calls handleWaiting once, then writes
// queued output for about a millisecond. While handleWaiting says that work
// is left, or output is left unwritten, the next pass follows as soon as the
// event loop has run the window and timer events that are due.
class SocketEvents {
public:
    virtual ~SocketEvents() = default;
    // The listener `index` has a pending connection. Accept it with
    // Accept(clientIndex, requestId) during this call, or it is closed at once.
    virtual void connectionRequest(int index, qintptr requestId) = 0;
    // `bytes` bytes wait on socket `index`; GetData takes them.
    virtual void DataArrival(int index, qint64 bytes) = 0;
    // The peer of socket `index` closed, or the connection failed. The socket
    // stays in state Closing until Close(index) is called.
    virtual void closeEvent(int index) = 0;
    // Once per pass, after the reads: handles work that arrivals left, within
    // a bounded budget. True when some is left for a later pass.
    virtual bool handleWaiting() { return false; }
    // A connection was refused for a limit (the pool full, too many from its
    // address, an address not allowed): closed at once, with nothing sent.
    // Raised at the top of the loop, between the other events.
    virtual void connectionRefused(const Refusal& /*refusal*/) {}
    // Socket `index` was dropped for a limit; raised just before its
    // closeEvent, at the end of a pass, while its address is still known.
    virtual void connectionDropped(int /*index*/, DropReason /*reason*/) {}
};

class SocketControl {
public:
    // The states the server looks at, with the numbers the original control used.
    enum State { Closed = 0, Listening = 2, Connected = 7, Closing = 8 };
    static constexpr int kMaxIndex = 32766;

    virtual ~SocketControl() = default;

    // The highest index that exists (0 when only the listener does).
    virtual int upperBound() const = 0;
    // Client sockets that are not closed (connected or closing); -1 when the
    // array does not keep count.
    virtual int connectionCount() const { return -1; }
    // Creates the closed socket `index` (must not exist yet) / removes it.
    virtual void load(int index) = 0;
    virtual void unload(int index) = 0;

    virtual int State(int index) const = 0;
    // Closes the connection or the listener; sends nothing to the peer and
    // raises no closeEvent. Output not yet taken by the kernel is dropped.
    virtual void Close(int index) = 0;

    virtual void setLocalPort(int index, quint16 port) = 0;
    virtual quint16 LocalPort(int index) const = 0;
    // Starts listening on the local port, on every address unless the array
    // was given one address to listen on. On failure the socket stays closed
    // and `error` says why.
    virtual bool Listen(int index, QString* error) = 0;
    virtual bool Accept(int index, qintptr requestId) = 0;

    // Queues bytes for the peer; false when the socket is not connected.
    // Never blocks: the queue goes out when the event loop gets to it.
    virtual bool SendData(int index, const QByteArray& bytes) = 0;
    // Takes every byte that has arrived on the socket.
    virtual QByteArray GetData(int index) = 0;

    virtual QString LocalIP(int index) const = 0;
    // The peer's address, from the accepting of its connection until the
    // socket is closed (through a close event as well); "" otherwise.
    virtual QString RemoteHostIP(int index) const = 0;
    // The peer's TCP port, under the same terms; 0 otherwise.
    virtual quint16 remotePort(int /*index*/) const { return 0; }

    // Changes whenever socket `index` takes a new connection or is closed, so
    // that work queued for a connection can tell whether the socket still
    // serves it.
    virtual quint32 serial(int index) const = 0;
    // Ends the connection as if the peer had closed it: a closeEvent follows
    // from the event loop. Used for peers that break the server's limits;
    // the reason is counted and completes the report "dropped ADDRESS (NAME): ...".
    virtual void drop(int index, DropReason reason) = 0;
    // While held, socket `index` is not read: what the peer sends waits in the
    // kernel, and TCP's window slows the peer down. The server holds a
    // connection while messages of its own wait to be handled, so that one
    // fast writer cannot make it buffer without bound. A close or a failure
    // of a held socket shows once it is read again. Closing the socket ends
    // the hold.
    virtual void holdReading(int /*index*/, bool /*held*/) {}
    // Output peer `index` may hold beyond the cap on its unread output, until
    // its queue has drained. The server sets it to the length of the user
    // list it sends a newcomer: in a large room the list alone can pass the
    // cap, and a newcomer reading it is not a peer that stopped reading.
    virtual void setOutputAllowance(int /*index*/, qsizetype /*bytes*/) {}
    // The most a connection is read in one pass. The server lowers it while
    // what it has read and not handled nears its budget, so that no read
    // can take the rest at once.
    virtual void setReadLimit(qsizetype /*bytes*/) {}
    // Runs a pass no later than `when`: work waits on the clock (a sender
    // past its allowance).
    virtual void passAt(std::chrono::steady_clock::time_point /*when*/) {}
};

}  // namespace platform
