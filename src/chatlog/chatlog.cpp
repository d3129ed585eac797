#include "chatlog/chatlog.h"

#include "platform/richtextbox.h"

using platform::RichTextBox;

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

quint32 nameColour(const QString& serverName, const QString& name) {
    return name.toLower() == serverName.toLower() ? kLogNavy : kLogMaroon;
}

}  // namespace

RichTextBox* BeginLogLine(QObject* log) {
    auto* box = qobject_cast<RichTextBox*>(log);
    if (!box) return nullptr;
    box->SetSelStart(box->TextLength());
    box->SetSelFontName(QStringLiteral("Tahoma"));
    box->SetSelFontSize(9);
    box->SetSelItalic(false);
    box->SetSelUnderline(false);
    return box;
}

void WriteLogRun(RichTextBox* box, bool bold, quint32 colour, const QString& text) {
    box->SetSelBold(bold);
    box->SetSelColor(colour);
    box->SetSelText(text);
}

void LogSystemLine(QObject* log, quint32 colour, const QString& text) {
    RichTextBox* box = BeginLogLine(log);
    if (!box) return;
    WriteLogRun(box, false, colour, text + kLineEnd);
}

void LogPresenceLine(QObject* log, const QString& serverName, const QString& name, bool joined) {
    RichTextBox* box = BeginLogLine(log);
    if (!box) return;
    WriteLogRun(box, true, nameColour(serverName, name), name + u' ');
    if (joined) {
        WriteLogRun(box, false, kLogGreen, QStringLiteral("has joined the room.") + kLineEnd);
    } else {
        WriteLogRun(box, false, kLogGrey, QStringLiteral("has left the room.") + kLineEnd);
    }
}

void LogChatLine(QObject* log, const QString& serverName, const QString& sender,
                 const QString& text) {
    RichTextBox* box = BeginLogLine(log);
    if (!box) return;
    WriteLogRun(box, true, nameColour(serverName, sender), sender + QStringLiteral(": "));
    WriteLogRun(box, false, kLogBlack, text + kLineEnd);
}

void KeepAtEnd(RichTextBox* log) {
    QObject::connect(log, &RichTextBox::Change, log,
                     [log] { log->SetSelStart(log->TextLength()); });
}
