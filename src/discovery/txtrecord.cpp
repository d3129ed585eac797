#include "discovery/txtrecord.h"

namespace discovery {

namespace {

constexpr qsizetype kMaxString = 255;

// The longest prefix of `utf8` of at most `bytes` that does not end inside a
// character.
QByteArray cutUtf8(const QByteArray& utf8, qsizetype bytes) {
    if (utf8.size() <= bytes) return utf8;
    qsizetype end = bytes;
    // Continuation bytes are 10xxxxxx: step back to the start of that character.
    while (end > 0 && (uchar(utf8[end]) & 0xC0) == 0x80) --end;
    return utf8.left(end);
}

}  // namespace

avahi::TxtStrings encodeTxt(const QMap<QString, QString>& pairs) {
    avahi::TxtStrings strings;
    for (auto it = pairs.cbegin(); it != pairs.cend(); ++it)
        strings << cutUtf8(it.key().toUtf8() + '=' + it.value().toUtf8(), kMaxString);
    return strings;
}

QMap<QString, QString> decodeTxt(const avahi::TxtStrings& strings) {
    QMap<QString, QString> pairs;
    for (const QByteArray& string : strings) {
        const qsizetype equals = string.indexOf('=');
        const QString key = QString::fromUtf8(equals < 0 ? string : string.left(equals)).toLower();
        if (key.isEmpty() || pairs.contains(key)) continue;
        pairs.insert(key, equals < 0 ? QString() : QString::fromUtf8(string.mid(equals + 1)));
    }
    return pairs;
}

}  // namespace discovery
