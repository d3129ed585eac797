#include "chat/protocol.h"

#include <algorithm>
#include <array>

namespace chat {

namespace {

struct Word {
    Command command;
    QByteArrayView text;
};

constexpr std::array<Word, 5> kWords{{{Command::Join, "CON"},
                                      {Command::Chat, "MSG"},
                                      {Command::Entered, "ENT"},
                                      {Command::Left, "LEA"},
                                      {Command::UserList, "LST"}}};

}  // namespace

QByteArrayView commandWord(Command command) {
    for (const Word& w : kWords) {
        if (w.command == command) return w.text;
    }
    return {};
}

Command commandOf(QByteArrayView message) {
    if (message.size() < 3) return Command::None;
    const QByteArrayView head = message.first(3);
    for (const Word& w : kWords) {
        if (w.text == head) return w.command;
    }
    return Command::None;
}

Message parse(const QString& message) {
    Message m;
    // The command's three characters are plain ASCII, so the decoded text's
    // first three characters compare as its bytes would.
    const QByteArray head = message.left(3).toLatin1();
    m.command = commandOf(head);
    if (message.contains(FieldSeparator)) m.elements = message.split(FieldSeparator);
    return m;
}

QString buildMessage(Command command, const QStringList& fields) {
    QString message = QString::fromLatin1(commandWord(command));
    for (const QString& f : fields) {
        message += FieldSeparator;
        message += f;
    }
    message += MessageTerminator;
    return message;
}

QList<QByteArray> takeCompleteMessages(QByteArray& buffer) {
    QList<QByteArray> complete;
    const qsizetype last = buffer.lastIndexOf(kMessageTerminatorByte);
    if (last < 0) return complete;
    qsizetype start = 0;
    while (start <= last) {
        const qsizetype end = buffer.indexOf(kMessageTerminatorByte, start);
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

}  // namespace chat
