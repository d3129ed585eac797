#include "client/clientlog.h"

#include "client/logcolours.h"
#include "platform/richtextbox.h"

using platform::RichTextBox;

namespace client {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

quint32 nameColour(const LogColours& colours, const QString& serverName, const QString& name) {
    return name == serverName ? colours.server : colours.name;
}

void writeChat(QObject* log, const LogColours& colours, const QString& serverName,
               const QString& sender, const QString& text, bool mention) {
    RichTextBox* box = BeginLogLine(log);
    if (!box) return;
    WriteLogRun(box, true, nameColour(colours, serverName, sender), sender + QStringLiteral(": "));
    WriteLogRun(box, mention, mention ? colours.mention : colours.text, text + kLineEnd);
}

}  // namespace

void LogTimestamp(QObject* log, const LogColours& colours, const QTime& time) {
    RichTextBox* box = BeginLogLine(log);
    if (!box) return;
    WriteLogRun(box, false, colours.left, time.toString(QStringLiteral("HH:mm ")));
}

void LogPresence(QObject* log, const LogColours& colours, const QString& serverName,
                 const QString& name, bool joined) {
    RichTextBox* box = BeginLogLine(log);
    if (!box) return;
    WriteLogRun(box, true, nameColour(colours, serverName, name), name + u' ');
    if (joined) {
        WriteLogRun(box, false, colours.joined, QStringLiteral("has joined the room.") + kLineEnd);
    } else {
        WriteLogRun(box, false, colours.left, QStringLiteral("has left the room.") + kLineEnd);
    }
}

void LogChat(QObject* log, const LogColours& colours, const QString& serverName,
             const QString& sender, const QString& text) {
    writeChat(log, colours, serverName, sender, text, false);
}

void LogMention(QObject* log, const LogColours& colours, const QString& serverName,
                const QString& sender, const QString& text) {
    writeChat(log, colours, serverName, sender, text, true);
}

QString unreadMarkerText() {
    return QStringLiteral("---------- new messages ----------");
}

void LogUnreadMarker(QObject* log, const LogColours& colours) {
    LogSystemLine(log, colours.marker, unreadMarkerText());
}

}  // namespace client
