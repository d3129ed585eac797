// The socket array's listener: accepting connections, a bounded number per
// pass, and what happens when the process runs out of descriptors.
#include <errno.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <cstring>

#include "platform/logthrottle.h"
#include "platform/sockets/addresses.h"
#include "platform/sockets/socketslot.h"

namespace platform {

namespace {

// Reports a connection refused for lack of descriptors. A storm can refuse
// thousands a second, so the warning comes at most once a minute with a count
// of the rest; each one is a debug message.
void reportOutOfDescriptors(int code) {
    static LogThrottle throttle(std::chrono::minutes(1));
    throttle.warn(lcSockets, QStringLiteral("out of descriptors (%1): a connection was refused")
                                 .arg(QString::fromLocal8Bit(strerror(code))));
}

}  // namespace

int openSpareDescriptor() {
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

qintptr SocketArray::acceptOne() {
    Q_ASSERT(slots_[0]->fd >= 0);  // only ever called for a listening socket
    for (;;) {
        const int fd = sockets::acceptConnection(slots_[0]->fd);
        if (fd >= 0) return fd;
        if (errno == EMFILE || errno == ENFILE) {
            const int code = errno;
            // Out of descriptors. The pending connection would keep the listener
            // readable and the loop spinning, so refuse it with the reserved
            // descriptor ("accept()ing when you can't", as libev and muduo do).
            // Without a reserve, stop listening until a socket is closed.
            // Linux reports EMFILE before it looks for a pending connection, so
            // go on only while the reserve actually took one.
            if (spareFd_ >= 0) {
                ::close(spareFd_);
                const int refused = sockets::acceptConnection(slots_[0]->fd);
                if (refused >= 0) {
                    ::close(refused);
                    reportOutOfDescriptors(code);
                }
                spareFd_ = openSpareDescriptor();
                if (spareFd_ < 0) pauseListener(true);
                if (refused >= 0 && spareFd_ >= 0) continue;
                return -1;
            }
            pauseListener(true);
        }
        return -1;
    }
}

void SocketArray::acceptPending() {
    // A bounded number per readiness, so a connection storm cannot hold the loop.
    for (int i = 0; i < 64 && slots_[0]->state == Listening && !listenerPaused_; ++i) {
        const qintptr fd = acceptOne();
        if (fd < 0) return;
        pendingRequest_ = fd;
        events_->ConnectionRequest(0, fd);
        if (pendingRequest_ == fd) ::close(int(fd));  // not accepted: refused at once
        pendingRequest_ = -1;
        if (slots_.empty() || !slots_[0]) return;
    }
}

void SocketArray::pauseListener(bool paused) {
    Slot& listener = *slots_[0];
    listenerPaused_ = paused;
    if (listener.fd < 0) return;
    // Paused, the listener leaves the epoll set rather than staying in it
    // with no events: a removal cannot fail, and a listener that stayed
    // readable while paused would wake the loop on every pass.
    if (paused) {
        epoll_ctl(epoll_, EPOLL_CTL_DEL, listener.fd, nullptr);
        // Without a reserve, every close at the limit resumes and pauses again.
        static LogThrottle throttle(std::chrono::minutes(1));
        if (throttle.pass()) {
            qCWarning(lcSockets,
                      "out of descriptors: not accepting connections until a socket closes");
        }
        return;
    }
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = sockettags::tag(0, listener.serial);
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, listener.fd, &ev) != 0) {
        // Still paused: the next socket that closes tries again.
        listenerPaused_ = true;
        qCWarning(lcSockets,
                  "epoll_ctl(ADD) failed for the listener: %s; not accepting "
                  "connections until a socket closes",
                  strerror(errno));
        return;
    }
    qCInfo(lcSockets, "accepting connections again");
    if (spareFd_ < 0) spareFd_ = openSpareDescriptor();
}

}  // namespace platform
