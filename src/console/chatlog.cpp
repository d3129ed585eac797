/*
 * Appends coloured lines to a log box. Each Log function has beginLine() move the caret to the end
 * and set the shared font, then writes one or more runs, the last of which carries the line end. A
 * log that is null or no RichTextBox is skipped silently.
 */
#include "console/chatlog.h"

#include "platform/richtextbox.h"

using platform::RichTextBox;

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// The caret to the end, and the format every run starts from.
RichTextBox* beginLine(QObject* log) {
    auto* box = qobject_cast<RichTextBox*>(log);
    if (!box) return nullptr;
    box->SetSelStart(box->TextLength());
    box->SetSelFontName(QStringLiteral("Tahoma"));
    box->SetSelFontSize(9);
    box->SetSelItalic(false);
    box->SetSelUnderline(false);
    return box;
}

// Bold and colour are set before the text goes in, and for each run, since beginLine() leaves both
// as the run before had them.
void writeRun(RichTextBox* box, bool bold, quint32 colour, const QString& text) {
    box->SetSelBold(bold);
    box->SetSelColor(colour);
    box->SetSelText(text);
}

quint32 nameColour(const QString& serverName, const QString& name) {
    // Case is ignored, so "SERVER" gets the same navy as "Server".
    return name.toLower() == serverName.toLower() ? kLogNavy : kLogMaroon;
}

}  // namespace

void LogSystemLine(QObject* log, quint32 colour, const QString& text) {
    RichTextBox* box = beginLine(log);
    if (!box) return;
    writeRun(box, false, colour, text + kLineEnd);
}

void LogPresenceLine(QObject* log, const QString& serverName, const QString& name, bool joined) {
    RichTextBox* box = beginLine(log);
    if (!box) return;
    writeRun(box, true, nameColour(serverName, name), name + u' ');
    if (joined) {
        writeRun(box, false, kLogGreen, QStringLiteral("has joined the room.") + kLineEnd);
    } else {
        writeRun(box, false, kLogGrey, QStringLiteral("has left the room.") + kLineEnd);
    }
}

void LogChatLine(QObject* log, const QString& serverName, const QString& sender,
                 const QString& text) {
    RichTextBox* box = beginLine(log);
    if (!box) return;
    writeRun(box, true, nameColour(serverName, sender), sender + QStringLiteral(": "));
    writeRun(box, false, kLogBlack, text + kLineEnd);
}

void KeepAtEnd(RichTextBox* log) {
    // The log is sender and context alike, so the connection ends with it. A second call for the
    // same log would add a second connection.
    QObject::connect(log, &RichTextBox::Change, log,
                     [log] { log->SetSelStart(log->TextLength()); });
}
