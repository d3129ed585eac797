// What the wire's single-byte text does to a message on its way out.
#pragma once

#include <QString>
#include <QStringList>

namespace client {

// The characters of `text` the server's single-byte codec cannot carry (they
// would arrive as "?"), each once, in the order they first appear. A
// character outside the basic plane counts as one.
QStringList unsendableCharacters(const QString& text);

// `text` as the other end reads it after the trip: framing characters taken
// out and every character the codec cannot carry turned into "?".
QString asReceived(const QString& text);

}  // namespace client
