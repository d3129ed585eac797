// The welcome: the administrator's message of the day, sent to each newcomer
// alone, the way the operator's chat messages come.
#include "chat/protocol.h"
#include "platform/textcodec.h"
#include "server/chatserver.h"

namespace server {

void ChatServer::setWelcome(const QString& text) {
    welcome_.clear();
    // Built once: every join sends them. A line break is the one thing a
    // chat line cannot hold, so each line is a message of its own.
    for (const QString& line : text.split('\n')) {
        QString clean = line;
        clean.remove('\r');
        if (clean.isEmpty()) continue;
        // Addressed to the room, as the operator's messages to everyone are,
        // though only the newcomer receives it.
        welcome_ << platform::encodeAnsi(chat::buildMessage(
            chat::Command::Chat, {ServerName(), clean, QString(chat::kEveryone)}));
    }
}

void ChatServer::sendWelcome(int index) {
    for (const QByteArray& message : welcome_) sck_->SendData(index, message);
}

}  // namespace server
