/*
 * Writes the client's lines through the console log's beginLogLine and writeLogRun, with colours
 * taken from the caller's LogColours. Chat lines and mentions share writeChat and differ only in
 * its last argument. A timestamp leaves its line open, so it has to be written directly before the
 * line it belongs to.
 */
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
    RichTextBox* box = chatlog::beginLogLine(log);
    if (!box) return;
    chatlog::writeLogRun(box, true, nameColour(colours, serverName, sender),
                         sender + QStringLiteral(": "));
    // The flag picks weight and colour together; the sender's run before it looks the same either
    // way.
    chatlog::writeLogRun(box, mention, mention ? colours.mention : colours.text, text + kLineEnd);
}

}  // namespace

void logTimestamp(QObject* log, const LogColours& colours, const QTime& time) {
    RichTextBox* box = chatlog::beginLogLine(log);
    if (!box) return;
    // No line end here: 9:05 gives "09:05 ", and the next beginLogLine puts the caret right after
    // that space.
    chatlog::writeLogRun(box, false, colours.left, time.toString(QStringLiteral("HH:mm ")));
}

void logPresence(QObject* log, const LogColours& colours, const QString& serverName,
                 const QString& name, bool joined) {
    RichTextBox* box = chatlog::beginLogLine(log);
    if (!box) return;
    chatlog::writeLogRun(box, true, nameColour(colours, serverName, name), name + u' ');
    if (joined) {
        chatlog::writeLogRun(box, false, colours.joined, joinedText() + kLineEnd);
    } else {
        chatlog::writeLogRun(box, false, colours.left, leftText() + kLineEnd);
    }
}

void logChat(QObject* log, const LogColours& colours, const QString& serverName,
             const QString& sender, const QString& text) {
    writeChat(log, colours, serverName, sender, text, false);
}

void logMention(QObject* log, const LogColours& colours, const QString& serverName,
                const QString& sender, const QString& text) {
    writeChat(log, colours, serverName, sender, text, true);
}

QString unreadMarkerText() {
    // Free functions have no tr(), so the context is spelled out. Translations are looked up by
    // this context and the English text together; if either changes without the translation files,
    // the English shows.
    return QCoreApplication::translate("client::ClientLog", "---------- new messages ----------");
}

QString joinedText() {
    return QCoreApplication::translate("client::ClientLog", "has joined the room.");
}

QString leftText() {
    return QCoreApplication::translate("client::ClientLog", "has left the room.");
}

void logUnreadMarker(QObject* log, const LogColours& colours) {
    // LogSystemLine checks the box and adds the CR LF, so neither is done here.
    chatlog::LogSystemLine(log, colours.marker, unreadMarkerText());
}

}  // namespace client
