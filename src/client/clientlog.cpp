#include "client/clientlog.h"

#include "platform/richtextbox.h"

using platform::RichTextBox;

namespace client {

namespace {

// The caret to the end and the log's font, as the console's writers start.
RichTextBox* atEnd(QObject* log) {
    auto* box = qobject_cast<RichTextBox*>(log);
    if (!box) return nullptr;
    box->SetSelStart(box->TextLength());
    box->SetSelFontName(QStringLiteral("Tahoma"));
    box->SetSelFontSize(9);
    box->SetSelItalic(false);
    box->SetSelUnderline(false);
    return box;
}

void writeRun(RichTextBox* box, bool bold, quint32 colour, const QString& text) {
    box->SetSelBold(bold);
    box->SetSelColor(colour);
    box->SetSelText(text);
}

}  // namespace

void LogTimestamp(QObject* log, const QTime& time) {
    RichTextBox* box = atEnd(log);
    if (!box) return;
    writeRun(box, false, kLogGrey, time.toString(QStringLiteral("HH:mm ")));
}

void LogMentionLine(QObject* log, const QString& serverName, const QString& sender,
                    const QString& text) {
    RichTextBox* box = atEnd(log);
    if (!box) return;
    const bool server = sender.toLower() == serverName.toLower();
    writeRun(box, true, server ? kLogNavy : kLogMaroon, sender + QStringLiteral(": "));
    writeRun(box, true, kLogMention, text + QStringLiteral("\r\n"));
}

void LogUnreadMarker(QObject* log) {
    LogSystemLine(log, kLogMarker, QStringLiteral("---------- new messages ----------"));
}

}  // namespace client
