/*
 * Turns server events into lines of one log, all written through `writer_`. Lines about a peer
 * pass through writeAbout, which limits them by address; the others go straight to write, which
 * puts a timestamp or a journal priority in front where one is due. Qt's messages can be sent to
 * the same writer, but they skip write and keep the format Qt gives them.
 */
#include "daemon/serviceconsole.h"

#include <sys/stat.h>

#include <QDateTime>

#include "platform/logtext.h"

namespace service {

namespace {

ServiceConsole* qtMessageSink = nullptr;

}  // namespace

ServiceConsole::ServiceConsole(bool logMessages, std::FILE* stream)
    : logMessages_(logMessages), stamped_(!IsJournal(stream)), writer_(fileno(stream)) {}

ServiceConsole::~ServiceConsole() {
    // The handler is global to the process and would go on using this object's writer. If another
    // console has taken the messages over since, it is left in place.
    if (qtMessageSink == this) {
        qInstallMessageHandler(nullptr);
        qtMessageSink = nullptr;
    }
}

void ServiceConsole::takeQtMessages() {
    qtMessageSink = this;
    // Qt takes a plain function pointer here, so the lambda can capture nothing and finds the
    // console through the file-level pointer.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context,
                              const QString& message) {
        if (qtMessageSink)
            qtMessageSink->writer_.write((qFormatLogMessage(type, context, message) + '\n').toUtf8());
    });
}

void ServiceConsole::Note(const QString& text, Priority priority) {
    write(text, priority);
}

void ServiceConsole::LogConnection(const QString& address, quint16 port) {
    writeAbout(address, PeerText(address, port) + " connected.");
}

void ServiceConsole::LogSystemLine(quint32 /*colour*/, const QString& text) {
    // The server's lines start with the log's "> " marker; the journal has its own.
    write(Printable(text.startsWith("> ") ? text.mid(2) : text));
}

void ServiceConsole::LogPresenceLine(const QString& name, bool joined) {
    LogPresence(name, joined, QString(), 0);
}

void ServiceConsole::LogPresence(const QString& name, bool joined, const QString& address,
                                 quint16 port) {
    // LogPresenceLine passes no address, and its lines then have no peer in brackets.
    const QString from = address.isEmpty() ? QString() : " (" + PeerText(address, port) + ")";
    if (name.isEmpty() && !joined) {
        // A connection that never joined, or joined with an empty name.
        writeAbout(address, "a connection" + from + " has left without a name.");
        return;
    }
    writeAbout(address, '"' + platform::logText(name, platform::kLogNameLength) + '"' + from +
                            (joined ? " has joined the room." : " has left the room."));
}

void ServiceConsole::LogChatLine(const QString& sender, const QString& text) {
    if (logMessages_)
        write('"' + platform::logText(sender, platform::kLogNameLength) + "\": " + Printable(text));
}

void ServiceConsole::write(const QString& line, Priority priority) {
    QByteArray bytes;
    // Either a timestamp or a priority, since the journal records the time itself. Info lines go
    // there without a prefix and get the journal's default level.
    if (stamped_) {
        bytes = QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + ' ';
    } else if (priority != Priority::Info) {
        // journald reads a "<N>" at the start of a line as its priority.
        bytes = '<' + QByteArray::number(int(priority)) + '>';
    }
    bytes += line.toUtf8() + '\n';
    writer_.write(bytes);
}

void ServiceConsole::writeAbout(const QString& address, const QString& line) {
    int heldBack = 0;
    if (!throttle_.pass(address, &heldBack)) return;
    // Lines held back are only told of when a later line about the same address gets through. The
    // summary goes directly to write, so it does not use up the address's allowance.
    if (heldBack > 0) {
        write(QStringLiteral("%1 more lines about %2 were not written (more than %3 in %4 s).")
                  .arg(heldBack)
                  .arg(address)
                  .arg(AddressThrottle::kLines)
                  .arg(AddressThrottle::kWindow.count()));
    }
    write(line);
}

bool ServiceConsole::IsJournal(std::FILE* stream) {
    const QByteArray journal = qgetenv("JOURNAL_STREAM");
    struct stat st {};
    // The variable holds the device and inode of the stream systemd attached, as "device:inode".
    // It is inherited even when the stream is redirected, so the stream's own numbers are
    // compared: device 8 and inode 1234 match only "8:1234".
    if (journal.isEmpty() || fstat(fileno(stream), &st) != 0) return false;
    return journal == QByteArray::number(qulonglong(st.st_dev)) + ':' +
                          QByteArray::number(qulonglong(st.st_ino));
}

QString PeerText(const QString& address, quint16 port) {
    if (!port) return address;
    // An IPv6 address has colons of its own, so brackets set it apart from the port.
    return (address.contains(':') ? '[' + address + ']' : address) + ':' + QString::number(port);
}

QString Printable(const QString& text) {
    return platform::logText(text);
}

}  // namespace service
