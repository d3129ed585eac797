// The TXT record of an announced server: what a client can show before it
// connects. Strings of "key=value", each at most 255 bytes (RFC 6763 §6).
#pragma once

#include <QMap>
#include <QString>

#include "discovery/avahiapi.h"

namespace discovery {

// The keys a Parlomine server announces.
inline const QString kTxtServerName = QStringLiteral("server");  // the operator's chat name
inline const QString kTxtVersion = QStringLiteral("version");    // the program's version

// Key and value as UTF-8 "key=value" strings; a pair longer than a TXT string
// may be is cut at a character boundary rather than left out.
avahi::TxtStrings encodeTxt(const QMap<QString, QString>& pairs);

// Keys are compared without regard to case (RFC 6763 §6.4), so they come out
// in lower case; a string without '=' is a key without a value; the first of
// a repeated key wins (§6.4); empty strings and empty keys are skipped.
QMap<QString, QString> decodeTxt(const avahi::TxtStrings& strings);

}  // namespace discovery
