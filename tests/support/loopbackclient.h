// A chat client for tests: a plain non-blocking TCP socket on loopback that
// speaks the wire protocol, read while the server's event loop runs.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace testsupport {

class LoopbackClient {
public:
    // Connects to 127.0.0.1:port, from the loopback address `from` when
    // given (127.0.0.2: a second host); the connection is complete on return.
    explicit LoopbackClient(quint16 port, const char* from = nullptr);
    ~LoopbackClient();
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Sends all of `bytes`, running the event loop while the socket is full;
    // a test failure, with the count sent, when room does not come within
    // the send timeout. Stops quietly when the server has closed the connection.
    void send(const QByteArray& bytes);
    void setSendTimeout(int ms) { sendTimeoutMs_ = ms; }
    void join(const QString& name);  // CON STX name EOT
    void say(const QString& sender, const QString& text, const QString& to = "&All");
    void close();

    // Reads what has arrived so far; true when the server closed the connection.
    bool poll();
    // Every byte received so far.
    const QByteArray& received() {
        poll();
        return received_;
    }
    // Every complete message received so far, terminator removed (Latin-1 bytes).
    QList<QByteArray> messages();
    // Waits (running the event loop) until `count` messages have arrived.
    bool waitForMessages(qsizetype count, int timeoutMs = 5000);
    bool waitForClose(int timeoutMs = 5000);
    // Waits, without running the event loop, until the peer's kernel has
    // acknowledged everything sent: the bytes wait in the peer's socket,
    // ready for it to read. For tests that need data pending while no
    // handler runs.
    bool waitUntilDelivered(int timeoutMs = 5000);
    bool closedByServer() const { return closedByServer_; }

private:
    int fd_ = -1;
    bool closedByServer_ = false;
    int sendTimeoutMs_ = 20000;
    QByteArray received_;
};

// Builds a wire message from its parts: command, then fields.
QByteArray wire(const QByteArray& command, const QList<QByteArray>& fields);

}  // namespace testsupport
