// The service's console: what the chat server reports goes to stderr, one
// line per event, for the journal or the terminal. There is no window, so
// there is no user list to keep and nothing to flash. Refusals and drops are
// worded as the console program's warnings are (app/connectionreports.h),
// which come here through takeQtMessages.
#pragma once

#include <QString>
#include <cstdio>

#include "app/connectionreports.h"
#include "server/chatconsole.h"
#include "service/addressthrottle.h"
#include "service/logwriter.h"

namespace service {

class ServiceConsole : public server::ChatConsole {
public:
    // Chat text is written only with `logMessages`: a log on disk of what
    // people said is a privacy matter, so the administrator must ask for it.
    // Lines carry a time stamp unless stderr is the journal, which stamps
    // them itself.
    explicit ServiceConsole(bool logMessages, std::FILE* stream = stderr);
    ~ServiceConsole() override;

    // Qt's own messages (the socket layer's warnings among them) go through
    // this console's writer too, so that they keep their place among its
    // lines and a slow journal stalls neither.
    void takeQtMessages();

    // How much a line matters, as syslog and the journal number it:
    // journalctl -p warning shows the warnings and the errors.
    enum class Priority { Error = 3, Warning = 4, Notice = 5, Info = 6 };

    // A line of the service's own (start, stop, reload, failure).
    void note(const QString& text, Priority priority = Priority::Info);
    // Whether chat text goes to the log from now on (a reload may change it).
    void setLogMessages(bool on) { logMessages_ = on; }

    void connected(const server::Peer& peer) override;
    void joined(const QString& name, const server::Peer& peer) override;
    void said(const QString& sender, const QString& text, bool byOperator) override;
    void left(const QString& name, const server::Peer& peer) override;
    void refused(const platform::Refusal& refusal) override;
    void dropped(const QString& name, const server::Peer& peer,
                 platform::DropReason reason) override;
    void userJoined(const QString&) override {}
    void userLeft(const QString&) override {}

    // Whether `stream` is connected to the journal (systemd sets
    // JOURNAL_STREAM to the device and inode of the stream it gave).
    static bool isJournal(std::FILE* stream);

private:
    void write(const QString& line, Priority priority = Priority::Info);
    // A line about a connection from `address`, throttled per address.
    void writeAbout(const QString& address, const QString& line);

    bool logMessages_;
    bool stamped_;  // false: the journal, which stamps lines and reads priorities
    LogWriter writer_;
    AddressThrottle throttle_;
    app::ConnectionReports reports_;
};

// A peer as "192.0.2.7:50312" or "[2001:db8::7]:50312", or the address alone
// when the port is not known.
QString peerText(const QString& address, quint16 port);

// Names and chat text come from the network: control characters in them are
// shown as \xNN, so that a peer cannot start a forged line of its own or send
// escape sequences to the operator's terminal (platform::logText).
QString printable(const QString& text);

}  // namespace service
