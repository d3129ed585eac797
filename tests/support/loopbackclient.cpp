/*
 * Drives one plain socket from the test's thread, where the server's event loop must run too, so a
 * full send buffer and the waits for messages or a close go through waitFor. Whatever arrives is
 * appended to one buffer that is never emptied, and messages are cut from it anew at each look. A
 * descriptor of -1 marks a client that did not connect or was closed; sending and reading then do
 * nothing.
 */
#include "support/loopbackclient.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QThread>

#include "platform/textcodec.h"
#include "support/sourceaddress.h"
#include "support/waitfor.h"

namespace testsupport {

LoopbackClient::LoopbackClient(quint16 port, const char* from) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (from && fd_ >= 0 && !bindSource(fd_, from)) {
        ::close(fd_);
        fd_ = -1;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
    // Only now non-blocking: earlier, connect would return EINPROGRESS and be taken for a failure.
    if (fd_ >= 0) fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

LoopbackClient::~LoopbackClient() {
    close();
}

void LoopbackClient::send(const QByteArray& bytes) {
    qsizetype sent = 0;
    QElapsedTimer clock;
    clock.start();
    while (fd_ >= 0 && sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error; the default
        // SIGPIPE would end the test program.
        const ssize_t n =
            ::send(fd_, bytes.constData() + sent, std::size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // The server closed the connection: what it makes of that is the test's
        // to check, through poll().
        if (n < 0 && errno != EAGAIN) return;
        // The socket's buffer is full: the server reads it when its loop runs.
        const auto room = [&] {
            // poll also reports errors and hang-ups here, so a broken connection ends the wait and
            // the next send sees the error.
            pollfd p{fd_, POLLOUT, 0};
            return ::poll(&p, 1, 0) > 0;
        };
        // The limit covers the whole call, not each wait: with 20000 ms allowed and 15000 gone,
        // 5000 remain.
        const qint64 left = sendTimeoutMs_ - clock.elapsed();
        const bool writable = left > 0 && waitFor(room, int(left));
        if (!writable) {
            ADD_FAILURE() << "a test client sent " << sent << " of " << bytes.size()
                          << " bytes; the rest found no room in " << sendTimeoutMs_ << " ms";
            return;
        }
    }
}

void LoopbackClient::join(const QString& name) {
    send(wire("CON", {platform::encodeAnsi(name)}));
}

void LoopbackClient::say(const QString& sender, const QString& text, const QString& to) {
    send(wire("MSG", {platform::encodeAnsi(sender), platform::encodeAnsi(text),
                      platform::encodeAnsi(to)}));
}

void LoopbackClient::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool LoopbackClient::poll() {
    char buffer[65536];
    while (fd_ >= 0 && !closedByServer_) {
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n > 0) {
            received_.append(buffer, n);
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            // A reset counts as a close too; bytes received before it stay readable.
            closedByServer_ = true;
        } else {
            break;
        }
    }
    return closedByServer_;
}

QList<QByteArray> LoopbackClient::messages() {
    poll();
    // "A", EOT, "B" splits into A and B, and B is dropped as unfinished. With no data the split
    // still yields one empty item, so removeLast has something to remove.
    QList<QByteArray> list = received_.split('\x04');
    list.removeLast();  // the incomplete rest (empty when the data ended in EOT)
    return list;
}

bool LoopbackClient::waitForMessages(qsizetype count, int timeoutMs) {
    return waitFor([&] { return messages().size() >= count; }, timeoutMs);
}

bool LoopbackClient::waitForClose(int timeoutMs) {
    return waitFor([&] { return poll(); }, timeoutMs);
}

bool LoopbackClient::waitUntilDelivered(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // SIOCOUTQ gives the bytes sent but not yet acknowledged.
        int unacknowledged = 0;
        if (fd_ < 0 || ::ioctl(fd_, SIOCOUTQ, &unacknowledged) != 0) return false;
        if (unacknowledged == 0) return true;
        if (clock.elapsed() > timeoutMs) return false;
        QThread::msleep(1);
    }
}

QByteArray wire(const QByteArray& command, const QList<QByteArray>& fields) {
    QByteArray out = command;
    for (const QByteArray& f : fields) out += '\x02' + f;
    return out + '\x04';
}

}  // namespace testsupport
