#include "chat/protocol.h"

#include <algorithm>

namespace chatcore {

QString BuildMessage(const QString& command, const QStringList& fields) {
    QString message = command;
    for (const QString& field : fields) {
        message += FieldSeparator;
        message += field;
    }
    message += MessageTerminator;
    return message;
}

QList<QByteArray> TakeCompleteMessages(QByteArray& buffer) {
    QList<QByteArray> complete;
    const qsizetype last = buffer.lastIndexOf(MessageTerminatorByte);
    if (last < 0) return complete;
    qsizetype start = 0;
    while (start <= last) {
        const qsizetype end = buffer.indexOf(MessageTerminatorByte, start);
        if (end - start > 3) complete.append(buffer.mid(start, end - start));
        start = end + 1;
    }
    // Keep the tail. A buffer that ended with a terminator gives its memory
    // back, rather than holding the largest arrival's size for an idle peer.
    if (last + 1 == buffer.size()) {
        buffer = QByteArray();
    } else {
        buffer.remove(0, last + 1);
    }
    return complete;
}

QByteArrayView CommandOf(QByteArrayView message) {
    const QByteArrayView head = message.first(std::min<qsizetype>(3, message.size()));
    if (head == "MSG" || head == "CON") return head;
    return {};
}

QStringList SplitFields(const QString& message) {
    if (!message.contains(FieldSeparator)) return {};
    return message.split(FieldSeparator);
}

}  // namespace chatcore
