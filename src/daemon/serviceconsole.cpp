#include "daemon/serviceconsole.h"

#include <sys/stat.h>

#include <QDateTime>

namespace service {

ServiceConsole::ServiceConsole(bool logMessages, std::FILE* stream)
    : logMessages_(logMessages), stamped_(!IsJournal(stream)), stream_(stream) {}

void ServiceConsole::Note(const QString& text, Priority priority) {
    write(text, priority);
}

void ServiceConsole::LogConnection(const QString& address, quint16 port) {
    write(PeerText(address, port) + " connected.");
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
    const QString from = address.isEmpty() ? QString() : " (" + PeerText(address, port) + ")";
    if (name.isEmpty() && !joined) {
        // A connection that never joined, or joined with an empty name.
        write("a connection" + from + " has left without a name.");
        return;
    }
    write('"' + Printable(name) + '"' + from +
          (joined ? " has joined the room." : " has left the room."));
}

void ServiceConsole::LogChatLine(const QString& sender, const QString& text) {
    if (logMessages_) write('"' + Printable(sender) + "\": " + Printable(text));
}

void ServiceConsole::write(const QString& line, Priority priority) {
    QByteArray bytes;
    if (stamped_) {
        bytes = QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + ' ';
    } else if (priority != Priority::Info) {
        // journald reads a "<N>" at the start of a line as its priority.
        bytes = '<' + QByteArray::number(int(priority)) + '>';
    }
    bytes += line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream_);
    std::fflush(stream_);
}

bool ServiceConsole::IsJournal(std::FILE* stream) {
    const QByteArray journal = qgetenv("JOURNAL_STREAM");
    struct stat st {};
    if (journal.isEmpty() || fstat(fileno(stream), &st) != 0) return false;
    return journal == QByteArray::number(qulonglong(st.st_dev)) + ':' +
                          QByteArray::number(qulonglong(st.st_ino));
}

QString PeerText(const QString& address, quint16 port) {
    if (!port) return address;
    return (address.contains(':') ? '[' + address + ']' : address) + ':' + QString::number(port);
}

QString Printable(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0)) {
            out += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QChar('0'));
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace service
