#include "client/wiretext.h"

#include "client/chatconnection.h"
#include "platform/textcodec.h"

namespace client {

QStringList unsendableCharacters(const QString& text) {
    QStringList found;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        i += length;
        if (platform::decodeAnsi(platform::encodeAnsi(character)) != character &&
            !found.contains(character)) {
            found << character;
        }
    }
    return found;
}

QString asReceived(const QString& text) {
    return platform::decodeAnsi(platform::encodeAnsi(ChatConnection::withoutFraming(text)));
}

}  // namespace client
