// A socket facility for the fuzz harness: the states, serials and deferred
// closes of the real socket array, with the peers played by the harness.
#pragma once

#include <QByteArray>
#include <functional>
#include <vector>

#include "platform/sockets/socketcontrol.h"

namespace fuzz {

class FuzzSockets : public platform::SocketControl {
public:
    FuzzSockets() { slots_.emplace_back(); }

    // What the harness watches: a connection was accepted on `index`, the
    // server closed socket `index` (the start of its leave), the server dropped
    // the peer on `index`; the server sends `bytes` on `index`.
    std::function<void(int)> onAccept, onClose, onDrop;
    std::function<void(int, const QByteArray&)> onSend;

    int UBound() const override { return int(slots_.size()) - 1; }
    void Load(int index) override {
        if (index >= int(slots_.size())) slots_.resize(std::size_t(index) + 1);
        slots_[std::size_t(index)] = Slot{};
        slots_[std::size_t(index)].serial = ++lastSerial_;
    }
    void Unload(int index) override {
        if (index <= 0 || index >= int(slots_.size())) return;
        at(index) = Slot{Closed, ++lastSerial_, {}, false};
        while (slots_.size() > 1 && !slots_.back().loaded) slots_.pop_back();
    }
    int State(int index) const override { return has(index) ? at(index).state : Closed; }
    void Close(int index) override {
        if (!has(index)) return;
        const bool open = at(index).state != Closed;
        at(index) = Slot{Closed, ++lastSerial_, {}, at(index).loaded};
        if (index > 0 && open && onClose) onClose(index);
    }
    void SetLocalPort(int, quint16) override {}
    quint16 LocalPort(int) const override { return 0; }
    bool Listen(int, QString*) override { return true; }
    bool Accept(int index, qintptr requestId) override {
        if (!has(index) || index == 0 || requestId < 0 || requestId != pendingRequest) return false;
        pendingRequest = -1;
        at(index) = Slot{Connected, ++lastSerial_, {}, true};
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
    quint32 Serial(int index) const override { return has(index) ? at(index).serial : 0; }
    void Drop(int index, const char* /*reason*/) override {
        if (State(index) != Connected) return;
        at(index).state = Closing;
        dropped_.emplace_back(index, at(index).serial);
        if (onDrop) onDrop(index);
    }

    // The peer's bytes are waiting on `index`.
    void deliver(int index, const QByteArray& bytes) { at(index).in += bytes; }
    // The peer closed: no more input, the close event follows.
    void peerClosed(int index) { at(index).state = Closing; }
    // Raises the closes of dropped peers, as the real array does from its loop.
    void raiseDroppedCloses(platform::SocketEvents& events) {
        while (!dropped_.empty()) {
            const auto [index, serial] = dropped_.front();
            dropped_.erase(dropped_.begin());
            if (Serial(index) == serial && State(index) == Closing) events.CloseEvent(index);
        }
    }

    qintptr pendingRequest = -1;

private:
    struct Slot {
        int state = Closed;
        quint32 serial = 0;
        QByteArray in;
        bool loaded = true;
    };
    bool has(int index) const {
        return index >= 0 && index < int(slots_.size()) && slots_[std::size_t(index)].loaded;
    }
    Slot& at(int index) { return slots_[std::size_t(index)]; }
    const Slot& at(int index) const { return slots_[std::size_t(index)]; }

    std::vector<Slot> slots_;
    std::vector<std::pair<int, quint32>> dropped_;
    quint32 lastSerial_ = 0;
};

}  // namespace fuzz
