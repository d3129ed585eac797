/*
 * Copies the text one UTF-16 unit at a time, replacing control units with their hex form as it
 * goes.
 */
#include "platform/logtext.h"

namespace platform {

QString logText(const QString& text, qsizetype maxLength) {
    // The limit counts input units: a newline within it becomes the four characters \x0a, so the
    // result can exceed maxLength + 3.
    const bool cut = maxLength > 0 && text.size() > maxLength;
    const qsizetype length = cut ? maxLength : text.size();
    QString out;
    out.reserve(length + (cut ? 3 : 0));
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0)) {
            out += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QChar('0'));
        } else {
            out += text[i];
        }
    }
    if (cut) out += QStringLiteral("...");
    return out;
}

}  // namespace platform
