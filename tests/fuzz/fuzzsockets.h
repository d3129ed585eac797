// A socket facility for the fuzz harness: the states, serials, holds and
// deferred closes of the real socket array, its passes made explicit, and the
// bytes each peer has sent that wait in the kernel until a pass reads them.
#pragma once

#include <QByteArray>
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/sockets/socketcontrol.h"

namespace fuzz {

class FuzzSockets : public platform::SocketControl {
public:
    FuzzSockets() { slots_.emplace_back(); }

    // What the harness watches: a connection was accepted on `index`, the
    // server closed socket `index` (the start of its leave), the server dropped
    // the peer on `index`, the server sends `bytes` on `index`, a pass read
    // `bytes` from socket `index`.
    std::function<void(int)> onAccept, onClose;
    std::function<void(int, platform::DropReason)> onDrop;
    std::function<void(int, const QByteArray&)> onSend, onRead;

    int upperBound() const override { return int(slots_.size()) - 1; }
    void load(int index) override {
        if (index >= int(slots_.size())) slots_.resize(std::size_t(index) + 1);
        at(index) = Slot{};
        at(index).serial = ++lastSerial_;
    }
    void unload(int index) override {
        if (index <= 0 || index >= int(slots_.size())) return;
        at(index) = Slot{};
        at(index).serial = ++lastSerial_;
        at(index).loaded = false;
        while (slots_.size() > 1 && !slots_.back().loaded) slots_.pop_back();
    }
    int State(int index) const override { return has(index) ? at(index).state : Closed; }
    void Close(int index) override {
        if (!has(index)) return;
        const bool open = at(index).state != Closed;
        at(index) = Slot{};
        at(index).serial = ++lastSerial_;
        if (index > 0 && open && onClose) onClose(index);
    }
    void setLocalPort(int, quint16) override {}
    quint16 LocalPort(int) const override { return 0; }
    bool Listen(int, QString*) override { return true; }
    bool Accept(int index, qintptr requestId) override {
        if (!has(index) || index == 0 || requestId < 0 || requestId != pendingRequest_)
            return false;
        pendingRequest_ = -1;
        at(index) = Slot{};
        at(index).state = Connected;
        at(index).serial = ++lastSerial_;
        if (onAccept) onAccept(index);
        return true;
    }
    bool SendData(int index, const QByteArray& bytes) override {
        if (onSend) onSend(index, bytes);
        return State(index) == Connected;
    }
    QByteArray GetData(int index) override {
        if (!has(index)) return {};
        QByteArray data;
        data.swap(at(index).in);
        return data;
    }
    QString LocalIP(int) const override { return QStringLiteral("10.0.0.1"); }
    QString RemoteHostIP(int index) const override {
        return QStringLiteral("10.1.0.%1").arg(index);
    }
    quint32 serial(int index) const override { return has(index) ? at(index).serial : 0; }
    void setReadLimit(qsizetype bytes) override { readLimit_ = bytes; }
    void drop(int index, platform::DropReason reason) override {
        if (State(index) != Connected) return;
        at(index).state = Closing;
        at(index).kernel.clear();
        dropped_.emplace_back(index, at(index).serial);
        if (onDrop) onDrop(index, reason);
    }
    void holdReading(int index, bool held) override {
        if (has(index)) at(index).held = held;
    }

    // --- the peers' side -----------------------------------------------------
    // A peer asks to connect; the next pass offers it to the server.
    void connectPeer() { ++connecting_; }
    // The peer of `index` sends `bytes`; they wait in the kernel.
    void peerSends(int index, const QByteArray& bytes) { at(index).kernel += bytes; }
    // The peer of `index` closes its end after what it has sent.
    void peerCloses(int index) { at(index).peerClosed = true; }
    bool held(int index) const { return has(index) && at(index).held; }
    // Whether a pass would find anything to do on `index`.
    bool readable(int index) const {
        return State(index) == Connected && (!at(index).kernel.isEmpty() || at(index).peerClosed);
    }
    // Peers that asked to connect and wait for the next pass.
    int connecting() const { return connecting_; }

    // One pass, as the real array makes it: accepts what waits, reads each
    // connection that is readable and not held at most once, `chunk` bytes at
    // most, lets the server handle what waits, and raises the closes of
    // dropped peers. True when the server says work is left.
    bool pass(platform::SocketEvents& events, int chunk) {
        while (connecting_ > 0) {
            --connecting_;
            pendingRequest_ = ++requests_;
            events.connectionRequest(0, pendingRequest_);
            pendingRequest_ = -1;
        }
        for (int index = 1; index <= upperBound(); ++index) {
            if (!held(index) && readable(index)) read(events, index, chunk);
        }
        const bool workLeft = events.handleWaiting();
        raiseDroppedCloses(events);
        return workLeft;
    }

private:
    struct Slot {
        int state = Closed;
        quint32 serial = 0;
        QByteArray kernel;  // sent by the peer, not yet read
        QByteArray in;      // read, not yet taken by the server
        bool peerClosed = false;
        bool held = false;
        bool loaded = true;
    };
    bool has(int index) const {
        return index >= 0 && index < int(slots_.size()) && slots_[std::size_t(index)].loaded;
    }
    Slot& at(int index) { return slots_[std::size_t(index)]; }
    const Slot& at(int index) const { return slots_[std::size_t(index)]; }

    // As the real array reads: the data first, then the close if the stream
    // ended and the socket still serves the same connection.
    void read(platform::SocketEvents& events, int index, int chunk) {
        Slot& s = at(index);
        const quint32 serial = s.serial;
        const qsizetype n = std::min<qsizetype>({chunk, readLimit_, s.kernel.size()});
        if (onRead) onRead(index, s.kernel.left(n));
        s.in += s.kernel.left(n);
        s.kernel.remove(0, n);
        const bool ended = s.kernel.isEmpty() && s.peerClosed;
        if (ended) s.state = Closing;
        if (n > 0) events.DataArrival(index, n);
        if (ended && this->serial(index) == serial) events.closeEvent(index);
    }
    void raiseDroppedCloses(platform::SocketEvents& events) {
        while (!dropped_.empty()) {
            const auto [index, serial] = dropped_.front();
            dropped_.erase(dropped_.begin());
            if (this->serial(index) == serial && State(index) == Closing) events.closeEvent(index);
        }
    }

    std::vector<Slot> slots_;
    std::vector<std::pair<int, quint32>> dropped_;
    quint32 lastSerial_ = 0;
    int connecting_ = 0;
    qsizetype readLimit_ = 64 * 1024;  // as the server last set it
    qintptr pendingRequest_ = -1;
    qintptr requests_ = 0;
};

}  // namespace fuzz
