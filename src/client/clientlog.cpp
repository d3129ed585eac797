#include "client/clientlog.h"

#include "platform/richtextbox.h"

using platform::RichTextBox;

namespace client {

void LogTimestamp(QObject* log, const QTime& time) {
    RichTextBox* box = BeginLogLine(log);
    if (!box) return;
    WriteLogRun(box, false, kLogGrey, time.toString(QStringLiteral("HH:mm ")));
}

void LogMentionLine(QObject* log, const QString& serverName, const QString& sender,
                    const QString& text) {
    RichTextBox* box = BeginLogLine(log);
    if (!box) return;
    const bool server = sender.toLower() == serverName.toLower();
    WriteLogRun(box, true, server ? kLogNavy : kLogMaroon, sender + QStringLiteral(": "));
    WriteLogRun(box, true, kLogMention, text + QStringLiteral("\r\n"));
}

void LogUnreadMarker(QObject* log) {
    LogSystemLine(log, kLogMarker, QStringLiteral("---------- new messages ----------"));
}

}  // namespace client
