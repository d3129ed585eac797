// The chat client's own additions to the console's log lines: the time at
// the start of a line, a highlighted line for a message meant for the user,
// and the marker where the user stopped reading.
#pragma once

#include <QString>
#include <QTime>

#include "chatlog/chatlog.h"

namespace client {

constexpr quint32 kLogMention = 0x0050C0;  // orange-brown: a message meant for the user
constexpr quint32 kLogMarker = 0x808000;   // teal: the unread marker

// "HH:MM " in grey, in the log's font, at the end of `log`; the next writer
// goes on in the same line.
void LogTimestamp(QObject* log, const QTime& time);

// As LogChatLine, the message text in bold and kLogMention instead of black.
void LogMentionLine(QObject* log, const QString& serverName, const QString& sender,
                    const QString& text);

// The line above the first message that came while the user was away.
void LogUnreadMarker(QObject* log);

}  // namespace client
