/*
 * Turns what the chat server reports into lines of text and hands them to one LogWriter. Lines
 * about connecting, joining and leaving first pass a throttle kept per address; chat text and the
 * service's own notes do not. Refusals and drops go to reports_, whose warnings come back through
 * Qt's message handler, so takeQtMessages has to be called for them to keep their place here. That
 * handler finds its console through a pointer shared by the whole file, so one console at a time
 * receives Qt's messages.
 */
#include "service/serviceconsole.h"

#include <sys/stat.h>

#include <QDateTime>

#include "platform/logtext.h"

namespace service {

namespace {

// Qt takes a plain function as its handler, so the lambda below can capture nothing and finds its
// console here.
ServiceConsole* qtMessageSink = nullptr;

}  // namespace

ServiceConsole::ServiceConsole(bool logMessages, std::FILE* stream)
    : logMessages_(logMessages), stamped_(!isJournal(stream)), writer_(fileno(stream)) {}

ServiceConsole::~ServiceConsole() {
    // A console that a later one has replaced as the sink must leave that one's handler in place.
    if (qtMessageSink == this) {
        qInstallMessageHandler(nullptr);
        qtMessageSink = nullptr;
    }
}

void ServiceConsole::takeQtMessages() {
    qtMessageSink = this;
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            // Straight to the writer, not through write(): the message pattern supplies the stamp
            // or the priority, and write() would put its own in front.
            if (qtMessageSink)
                qtMessageSink->writer_.write(
                    (qFormatLogMessage(type, context, message) + '\n').toUtf8());
        });
}

void ServiceConsole::note(const QString& text, Priority priority) {
    write(text, priority);
}

void ServiceConsole::connected(const server::Peer& peer) {
    writeAbout(peer.address, peerText(peer.address, peer.port) + " connected.");
}

void ServiceConsole::joined(const QString& name, const server::Peer& peer) {
    writeAbout(peer.address, '"' + platform::logText(name, platform::kLogNameLength) + "\" (" +
                                 peerText(peer.address, peer.port) + ") has joined the room.");
}

void ServiceConsole::left(const QString& name, const server::Peer& peer) {
    const QString from = " (" + peerText(peer.address, peer.port) + ")";
    if (name.isEmpty()) {
        // A connection that never joined, or joined with an empty name.
        writeAbout(peer.address, "a connection" + from + " has left without a name.");
        return;
    }
    writeAbout(peer.address, '"' + platform::logText(name, platform::kLogNameLength) + '"' + from +
                                 " has left the room.");
}

void ServiceConsole::said(const QString& sender, const QString& text, bool /*byOperator*/) {
    if (logMessages_)
        write('"' + platform::logText(sender, platform::kLogNameLength) + "\": " + printable(text));
}

void ServiceConsole::refused(const platform::Refusal& refusal) {
    reports_.refusal(refusal);
}

void ServiceConsole::dropped(const QString& name, const server::Peer& peer,
                             platform::DropReason reason) {
    reports_.drop(name, peer, reason);
}

void ServiceConsole::write(const QString& line, Priority priority) {
    QByteArray bytes;
    // A stamped line shows no priority. An unstamped one starts with "<3>" for Error, and with
    // nothing extra for Info.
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
    // The throttle also tells how many earlier lines it held back, and that number is logged
    // before the line that got through.
    if (!throttle_.pass(address, &heldBack)) return;
    if (heldBack > 0) {
        write(QStringLiteral("%1 more lines about %2 were not written (more than %3 in %4 s).")
                  .arg(heldBack)
                  .arg(address)
                  .arg(AddressThrottle::kLines)
                  .arg(AddressThrottle::kWindow.count()));
    }
    write(line);
}

bool ServiceConsole::isJournal(std::FILE* stream) {
    const QByteArray journal = qgetenv("JOURNAL_STREAM");
    struct stat st {};
    // The variable alone is not enough, since a process inherits it even when its stderr was
    // redirected. A value of "8:1234" matches only a stream on device 8 with inode 1234.
    if (journal.isEmpty() || fstat(fileno(stream), &st) != 0) return false;
    return journal == QByteArray::number(qulonglong(st.st_dev)) + ':' +
                          QByteArray::number(qulonglong(st.st_ino));
}

QString peerText(const QString& address, quint16 port) {
    if (!port) return address;
    // An IPv6 address has colons of its own; the brackets set them apart from the one before the
    // port.
    return (address.contains(':') ? '[' + address + ']' : address) + ':' + QString::number(port);
}

QString printable(const QString& text) {
    return platform::logText(text);
}

}  // namespace service
