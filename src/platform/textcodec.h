// Windows-1252 text on the wire: one byte per character, lossless for every byte value.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace platform {

// Bytes from the wire to text. Every byte maps to one character; the five bytes
// that Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the
// control characters of the same number, so that no byte is lost.
QString decodeAnsi(const QByteArray& bytes);

// Text to bytes for the wire. Characters outside Windows-1252 become '?', as the
// platform's own best-fit conversion does; everything decodeAnsi gives maps back.
QByteArray encodeAnsi(const QString& text);
// The same, written at `out`: exactly text.size() bytes, one for each UTF-16
// unit (each half of a surrogate pair becomes '?'); gives the end.
char* encodeAnsiInto(char* out, QStringView text);

}  // namespace platform
