// The chat log writers: system, presence and chat lines in the console's log.
#pragma once

#include <QObject>
#include <QString>

namespace platform {
class RichTextBox;
}

namespace chatlog {

// Colours of the log, 0x00BBGGRR (red in the lowest byte).
constexpr quint32 kLogNavy = 0x800000;    // the server's own name; "connected!"
constexpr quint32 kLogMaroon = 0x000080;  // every other user's name
constexpr quint32 kLogGreen = 0x008000;   // "has joined the room."; the start-up line
constexpr quint32 kLogGrey = 0x808080;    // "has left the room."
constexpr quint32 kLogBlack = 0x000000;   // the text of a chat line

// Each writer appends one line (text that holds line breaks itself gives
// more) at the end of `log`, whatever the caret or selection there, in
// "Tahoma" 9 points, never italic or underlined, ending with CR LF. Each does
// nothing at all unless `log` is a platform::RichTextBox. The box raises
// change() synchronously from inside them.

// `text` in `colour`, not bold.
void LogSystemLine(QObject* log, quint32 colour, const QString& text);

// `name` + " " in bold, navy for the server's own name (`serverName`, compared
// lower-cased), else maroon; then "has joined the room." in green or
// "has left the room." in grey.
void LogPresenceLine(QObject* log, const QString& serverName, const QString& name, bool joined);

// `sender` + ": " in bold, navy or maroon as for presence lines; then `text`
// in black.
void LogChatLine(QObject* log, const QString& serverName, const QString& sender,
                 const QString& text);

// The pieces the writers are made of, for writers of other lines (the chat
// client's): moves the caret to the end of `log` and sets the format every
// line starts from, giving the box, or nullptr unless `log` is one; then
// appends `text` there in `colour`, bold or not.
platform::RichTextBox* beginLogLine(QObject* log);
void writeLogRun(platform::RichTextBox* box, bool bold, quint32 colour, const QString& text);

// The console log's change handler: whenever the text changes, the caret goes
// to the end, and the view with it, so the newest line stays in sight.
void keepAtEnd(platform::RichTextBox* log);

}  // namespace chatlog
