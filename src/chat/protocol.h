// The chat wire protocol: framing, commands and fields.
//
// The framing works on the bytes as they arrive: a message ends at the byte 4
// (EOT), whatever the text around it. Text on the wire is Windows-1252, one
// byte per character (platform/textcodec.h), so cutting before decoding cuts
// exactly where cutting the decoded text would, and only the messages that
// something is done with are decoded at all.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace chatcore {

inline constexpr char FieldSeparatorByte = '\x02';     // STX, between the command and each field
inline constexpr char MessageTerminatorByte = '\x04';  // EOT, ends every message
// The same in decoded text.
inline constexpr QChar FieldSeparator{FieldSeparatorByte};
inline constexpr QChar MessageTerminator{MessageTerminatorByte};

// The addressee of a chat message to everyone in the room.
inline constexpr char Everyone[] = "&All";

// command + (FieldSeparator + field)... + MessageTerminator
QString BuildMessage(const QString& command, const QStringList& fields);

// Takes every complete message out of `buffer` in arrival order, without its
// terminator, and leaves in `buffer` only the start of a message still
// arriving. Pieces of three bytes or fewer (empty pieces between two
// terminators included) are skipped; every other piece is returned, whatever
// its command.
QList<QByteArray> TakeCompleteMessages(QByteArray& buffer);

// The command a message goes to: "MSG" and "CON" (first three bytes,
// case-sensitive); empty for everything the server drops.
QByteArrayView CommandOf(QByteArrayView message);

// A message's elements: the command (element 0) and then the fields, split at
// every FieldSeparator. Empty when the message has no FieldSeparator at all.
QStringList SplitFields(const QString& message);

}  // namespace chatcore
