// The chat wire protocol: framing, commands and fields.
#pragma once

#include <QString>
#include <QStringList>

namespace chatcore {

inline constexpr QChar FieldSeparator{2};     // STX, between the command and each field
inline constexpr QChar MessageTerminator{4};  // EOT, ends every message

// command + (FieldSeparator + field)... + MessageTerminator
QString BuildMessage(const QString& command, const QStringList& fields);

// Takes every complete message out of `buffer` in arrival order, without its
// terminator, and leaves in `buffer` only the start of a message still
// arriving. Pieces of three characters or fewer (empty pieces between two
// terminators included) are skipped; every other piece is returned, whatever
// its command.
QStringList TakeCompleteMessages(QString& buffer);

// The command a message goes to: "MSG" and "CON" (first three characters,
// case-sensitive); empty for everything the server drops.
QString CommandOf(const QString& message);

// A message's elements: the command (element 0) and then the fields, split at
// every FieldSeparator. Empty when the message has no FieldSeparator at all.
QStringList SplitFields(const QString& message);

}  // namespace chatcore
