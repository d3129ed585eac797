#include "client/clientlog.h"

#include <QCoreApplication>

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
        WriteLogRun(box, false, colours.joined, joinedText() + kLineEnd);
    } else {
        WriteLogRun(box, false, colours.left, leftText() + kLineEnd);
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
    return QCoreApplication::translate("client::ClientLog", "---------- new messages ----------");
}

QString joinedText() {
    return QCoreApplication::translate("client::ClientLog", "has joined the room.");
}

QString leftText() {
    return QCoreApplication::translate("client::ClientLog", "has left the room.");
}

void LogUnreadMarker(QObject* log, const LogColours& colours) {
    LogSystemLine(log, colours.marker, unreadMarkerText());
}

}  // namespace client
