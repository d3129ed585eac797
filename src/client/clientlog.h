// The chat client's log lines: the console's lines in colours fitted to the
// window's palette (LogColours), and the client's own additions: the time at
// the start of a line, a highlighted line for a message meant for the user,
// and the marker where the user stopped reading.
#pragma once

#include <QString>
#include <QTime>

#include "chatlog/chatlog.h"

namespace client {

struct LogColours;

// The console's colours of the client's own lines, before they are fitted to
// the palette (0x00BBGGRR).
constexpr quint32 kLogMention = 0x0050C0;  // orange-brown: a message meant for the user
constexpr quint32 kLogMarker = 0x808000;   // teal: the unread marker

// "HH:MM " in the grey of the log, at the end of `log`; the next writer goes
// on in the same line.
void logTimestamp(QObject* log, const LogColours& colours, const QTime& time);

// As the console's presence and chat lines, in `colours`. Only `serverName`
// itself, as the server spells it, is drawn in the server's colour: on the
// console a user who joined as "chat server" looks like the operator on
// purpose, but in the client that would pass their words off as the
// operator's.
void logPresence(QObject* log, const LogColours& colours, const QString& serverName,
                 const QString& name, bool joined);
void logChat(QObject* log, const LogColours& colours, const QString& serverName,
             const QString& sender, const QString& text);
// As logChat, the message text in bold and the mention colour.
void logMention(QObject* log, const LogColours& colours, const QString& serverName,
                const QString& sender, const QString& text);

// What follows a name in a presence line.
QString joinedText();
QString leftText();

// The text of the line above the first message that came while the user was
// away, and the line itself.
QString unreadMarkerText();
void logUnreadMarker(QObject* log, const LogColours& colours);

}  // namespace client
