// What the wire's single-byte text does to a message or a name on its way out.
#pragma once

#include <QString>
#include <QStringList>

namespace client {

// Characters here are what the user sees as one: a letter with its accents,
// an emoji with its modifiers, a flag. Text is first composed (NFC), so an
// "e" followed by a combining accent goes as the codec's own "é".

// The characters of `text` the server's single-byte codec cannot carry, each
// once, in the order they first appear.
QStringList unsendableCharacters(const QString& text);

// `text` as it goes out: composed, framing characters taken out, and each
// character the codec cannot carry as one "?", as the note about them says.
QString forWire(const QString& text);

// `text` as the other end reads it after the trip.
QString asReceived(const QString& text);

// The name the server lists for a client that joins with `name` (which holds
// nothing the codec cannot carry): line breaks become spaces there.
QString nameAsListed(const QString& name);

}  // namespace client
