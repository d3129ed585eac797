// A bare TCP peer for the abuse and address tests: what a chat client cannot
// do through LoopbackClient (reset, half-close, byte-by-byte writes without
// Nagle's coalescing, IPv6).
#pragma once

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>

#include "support/sourceaddress.h"
#include "support/waitfor.h"

namespace testsupport {

class RawPeer {
public:
    // Connects to `address` (an IPv4 or IPv6 literal) on `port`, from the
    // IPv4 address `from` when given (another loopback address, for the
    // limits per address); isOpen() says whether it worked.
    RawPeer(const char* address, quint16 port, const char* from = nullptr) {
        sockaddr_storage addr{};
        socklen_t len = 0;
        auto* v4 = reinterpret_cast<sockaddr_in*>(&addr);
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&addr);
        if (inet_pton(AF_INET, address, &v4->sin_addr) == 1) {
            v4->sin_family = AF_INET;
            v4->sin_port = htons(port);
            len = sizeof *v4;
        } else if (inet_pton(AF_INET6, address, &v6->sin6_addr) == 1) {
            v6->sin6_family = AF_INET6;
            v6->sin6_port = htons(port);
            len = sizeof *v6;
        } else {
            return;
        }
        fd_ = ::socket(addr.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return;
        if (from && !bindSource(fd_, from)) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        const int on = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    }
    ~RawPeer() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Writes all of `bytes`, letting the server's loop run while the kernel
    // has no room; false once the server has gone (or after about 5 s).
    bool send(const QByteArray& bytes) {
        qsizetype sent = 0;
        for (int waits = 0; fd_ >= 0 && sent < bytes.size() && waits < 5000;) {
            const ssize_t n = ::send(fd_, bytes.constData() + sent,
                                     std::size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n > 0) {
                sent += n;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                ++waits;
                waitFor([] { return false; }, 1);
            } else if (!(n < 0 && errno == EINTR)) {
                return false;
            }
        }
        return sent == bytes.size();
    }
    // Sends FIN but keeps reading: the connection is half-closed.
    void shutdownWrite() { ::shutdown(fd_, SHUT_WR); }
    // Closes with a reset (RST) instead of the orderly FIN.
    void reset() {
        const linger hard{1, 0};
        setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        ::close(fd_);
        fd_ = -1;
    }
    // True when the server has closed the connection (end of stream or reset).
    // What came before is kept in received().
    bool closedByServer() {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n > 0) {
                received_.append(buffer, n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }

    const QByteArray& received() const { return received_; }

private:
    int fd_ = -1;
    QByteArray received_;
};

}  // namespace testsupport
