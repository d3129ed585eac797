/*
 * Builds each log line out of runs, so that one line can mix formats. beginLogLine finds the box,
 * moves the caret to the end and resets what all runs share; writeLogRun then sets bold and colour
 * and inserts its text. The last run of a line has to carry the CR LF, since nothing else ends it.
 */
#include "chatlog/chatlog.h"

#include "platform/richtextbox.h"

namespace chatlog {

using platform::RichTextBox;

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

quint32 nameColour(const QString& serverName, const QString& name) {
    // With "Chat Server" as the server's name, a user called "chat server" comes out navy too.
    return name.toLower() == serverName.toLower() ? kLogNavy : kLogMaroon;
}

}  // namespace

RichTextBox* beginLogLine(QObject* log) {
    auto* box = qobject_cast<RichTextBox*>(log);
    if (!box) return nullptr;
    box->setSelStart(box->textLength());
    box->setSelFontName(QStringLiteral("Tahoma"));
    box->setSelFontSize(9);
    box->setSelItalic(false);
    box->setSelUnderline(false);
    return box;
}

void writeLogRun(RichTextBox* box, bool bold, quint32 colour, const QString& text) {
    // Set on every run, because beginLogLine leaves both as the previous line had them.
    box->setSelBold(bold);
    box->setSelColor(colour);
    box->setSelText(text);
}

void LogSystemLine(QObject* log, quint32 colour, const QString& text) {
    RichTextBox* box = beginLogLine(log);
    if (!box) return;
    writeLogRun(box, false, colour, text + kLineEnd);
}

void LogPresenceLine(QObject* log, const QString& serverName, const QString& name, bool joined) {
    RichTextBox* box = beginLogLine(log);
    if (!box) return;
    writeLogRun(box, true, nameColour(serverName, name), name + u' ');
    if (joined) {
        writeLogRun(box, false, kLogGreen, QStringLiteral("has joined the room.") + kLineEnd);
    } else {
        writeLogRun(box, false, kLogGrey, QStringLiteral("has left the room.") + kLineEnd);
    }
}

void LogChatLine(QObject* log, const QString& serverName, const QString& sender,
                 const QString& text) {
    RichTextBox* box = beginLogLine(log);
    if (!box) return;
    writeLogRun(box, true, nameColour(serverName, sender), sender + QStringLiteral(": "));
    writeLogRun(box, false, kLogBlack, text + kLineEnd);
}

void keepAtEnd(RichTextBox* log) {
    // With `log` as context object too, the connection ends with the box, so the captured pointer
    // is not used after it.
    QObject::connect(log, &RichTextBox::change, log,
                     [log] { log->setSelStart(log->textLength()); });
}

}  // namespace chatlog
