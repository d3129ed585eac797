// The chat wire protocol: its words, framing, commands and fields.
//
// The framing works on the bytes as they arrive: a message ends at the byte 4
// (EOT), whatever the text around it. Text on the wire is Windows-1252, one
// byte per character (platform/textcodec.h), so cutting before decoding cuts
// exactly where cutting the decoded text would, and only the messages that
// something is done with are decoded at all.
//
// Every word of the protocol is written here once: the server and the client
// both build with buildMessage and read with parse.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

namespace chat {

inline constexpr char kFieldSeparatorByte = '\x02';     // STX, between the command and each field
inline constexpr char kMessageTerminatorByte = '\x04';  // EOT, ends every message
// The same in decoded text.
inline constexpr QChar FieldSeparator{kFieldSeparatorByte};
inline constexpr QChar MessageTerminator{kMessageTerminatorByte};

// The addressee of a chat message to everyone in the room.
inline constexpr QLatin1String kEveryone{"&All"};
// The TCP port servers listen on and clients connect to unless told otherwise.
inline constexpr quint16 kDefaultPort = 6677;
// The name the server's operator chats under, first in every user list.
inline constexpr QLatin1String ServerName{"Chat Server"};
// Between the names of a user list.
inline constexpr QLatin1String kUserListSeparator{"\r\n"};

// The commands, by the first three characters of a message (case-sensitive).
enum class Command {
    None,      // no command of the protocol: dropped
    Join,      // "CON", client to server: name
    Chat,      // "MSG", both ways: sender, text, addressee
    Entered,   // "ENT", server to everyone: name
    Left,      // "LEA", server to everyone: name (empty for one who never joined)
    UserList,  // "LST", server to a newcomer: the names, kUserListSeparator between
};

// A command's three characters on the wire.
QByteArrayView commandWord(Command command);
// The command a message starts with; None for anything else, lower case included.
Command commandOf(QByteArrayView message);

// The fields, by their place after the command (element 0).
namespace field {
inline constexpr int Name = 1;       // Join, Entered, Left
inline constexpr int Sender = 1;     // Chat
inline constexpr int Text = 2;       // Chat
inline constexpr int Addressee = 3;  // Chat
inline constexpr int Names = 1;      // UserList
}  // namespace field

// A message read: its command and its elements, split at every FieldSeparator.
// Element 0 is the piece before the first separator, which only its first
// three characters decide on; the fields follow by the places above.
struct Message {
    Command command = Command::None;
    QStringList elements;  // empty when the message has no FieldSeparator at all

    bool hasFields() const { return !elements.isEmpty(); }
    // Whether field `place` is there (it may be empty).
    bool has(int place) const { return place < elements.size(); }
    // Field `place`, empty when the message is too short for it.
    QString operator[](int place) const { return elements.value(place); }
};

Message parse(const QString& message);

// command + (FieldSeparator + field)... + MessageTerminator
QString buildMessage(Command command, const QStringList& fields);

// Takes every complete message out of `buffer` in arrival order, without its
// terminator, and leaves in `buffer` only the start of a message still
// arriving. Pieces of three bytes or fewer (empty pieces between two
// terminators included) are skipped; every other piece is returned, whatever
// its command.
QList<QByteArray> takeCompleteMessages(QByteArray& buffer);

}  // namespace chat
