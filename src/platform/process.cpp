/*
 * Raises the descriptor limit and carries Unix signals into the Qt event loop. A handler writes
 * one byte to a pipe, and a QSocketNotifier on the read end drains it and emits the Qt signal
 * outside the handler. The pipes are file-level because a handler receives only the signal number.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace platform {

long raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return -1;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        // Read back because setrlimit() may fail; the result is then the limit still in force.
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    return long(limit.rlim_cur);
}

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int number) {
    const unsigned char byte = static_cast<unsigned char>(number);
    // write() is async-signal-safe, and O_NONBLOCK makes a full pipe drop the byte instead of
    // blocking the interrupted thread.
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    // Returning before sigaction() leaves the signals with the action they had.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        while (::read(signalPipe[0], &byte, 1) == 1) emit terminationRequested(byte);
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    // The default action comes back before the pipe closes, so that no later signal makes the
    // handler write to a closed descriptor.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

namespace {

int hangupPipe[2] = {-1, -1};

void onHangup(int) {
    const unsigned char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(hangupPipe[1], &byte, 1);
}

}  // namespace

HangupSignal::HangupSignal(QObject* parent) : QObject(parent) {
    if (::pipe2(hangupPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(hangupPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char bytes[64];
        // Emits after the drain, not per byte: three SIGHUPs waiting in the pipe give one reload.
        bool any = false;
        while (::read(hangupPipe[0], bytes, sizeof bytes) > 0) any = true;
        if (any) emit reloadRequested();
    });
    struct sigaction action {};
    action.sa_handler = onHangup;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
}

HangupSignal::~HangupSignal() {
    signal(SIGHUP, SIG_DFL);
    ::close(hangupPipe[0]);
    ::close(hangupPipe[1]);
    hangupPipe[0] = hangupPipe[1] = -1;
}

}  // namespace platform
