#include "daemon/serviceconsole.h"

#include <sys/stat.h>

#include <QDateTime>

#include "platform/logtext.h"

namespace service {

ServiceConsole::ServiceConsole(bool logMessages, std::FILE* stream)
    : logMessages_(logMessages), stamped_(!IsJournal(stream)), stream_(stream) {}

void ServiceConsole::Note(const QString& text) {
    write(text);
}

void ServiceConsole::LogSystemLine(quint32 /*colour*/, const QString& text) {
    // The server's lines start with the log's "> " marker; the journal has its own.
    write(Printable(text.startsWith("> ") ? text.mid(2) : text));
}

void ServiceConsole::LogPresenceLine(const QString& name, bool joined) {
    LogPresence(name, joined, QString());
}

void ServiceConsole::LogPresence(const QString& name, bool joined, const QString& address) {
    const QString from = address.isEmpty() ? QString() : " (" + address + ")";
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

void ServiceConsole::write(const QString& line) {
    QByteArray bytes;
    if (stamped_) bytes = QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + ' ';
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

QString Printable(const QString& text) {
    return platform::logText(text);
}

}  // namespace service
