#include "chat/protocol.h"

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

QStringList TakeCompleteMessages(QString& buffer) {
    QStringList complete;
    const qsizetype last = buffer.lastIndexOf(MessageTerminator);
    if (last < 0) return complete;
    qsizetype start = 0;
    while (start <= last) {
        const qsizetype end = buffer.indexOf(MessageTerminator, start);
        if (end - start > 3) complete.append(buffer.mid(start, end - start));
        start = end + 1;
    }
    // Keep the tail. A buffer that ended with a terminator gives its memory
    // back, rather than holding the largest arrival's size for an idle peer.
    if (last + 1 == buffer.size()) {
        buffer = QString();
    } else {
        buffer.remove(0, last + 1);
    }
    return complete;
}

QString CommandOf(const QString& message) {
    const QStringView head = QStringView(message).left(3);
    if (head == u"MSG" || head == u"CON") return head.toString();
    return {};
}

QStringList SplitFields(const QString& message) {
    if (!message.contains(FieldSeparator)) return {};
    return message.split(FieldSeparator);
}

}  // namespace chatcore
