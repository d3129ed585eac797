#include "client/chatconnection.h"

#include "chat/protocol.h"
#include "platform/sockets/keepalive.h"
#include "platform/textcodec.h"

namespace client {

ChatConnection::ChatConnection(QObject* parent) : QObject(parent) {
    connect(&socket_, &QTcpSocket::connected, this, &ChatConnection::onConnected);
    connect(&socket_, &QTcpSocket::readyRead, this, &ChatConnection::onReadyRead);
    connect(&socket_, &QTcpSocket::errorOccurred, this, &ChatConnection::onError);
    connect(&socket_, &QTcpSocket::disconnected, this, &ChatConnection::onDisconnected);
    connectTimer_.setSingleShot(true);
    connect(&connectTimer_, &QTimer::timeout, this, [this] {
        if (socket_.state() == QAbstractSocket::ConnectedState) return;
        closing_ = true;
        socket_.abort();
        closing_ = false;
        emit connectFailed(tr("no answer within %1 seconds").arg(kConnectTimeoutMs / 1000), false);
    });
}

QString ChatConnection::withoutFraming(QString text) {
    text.remove(chat::FieldSeparator);
    text.remove(chat::MessageTerminator);
    return text;
}

void ChatConnection::connectToServer(const QString& host, quint16 port, const QString& name) {
    disconnectFromServer();
    host_ = host;
    port_ = port;
    name_ = withoutFraming(name);
    buffer_.clear();
    established_ = false;
    closing_ = false;
    socket_.connectToHost(host, port);
    connectTimer_.start(kConnectTimeoutMs);
}

void ChatConnection::disconnectFromServer() {
    connectTimer_.stop();
    if (socket_.state() == QAbstractSocket::UnconnectedState) return;
    closing_ = true;
    socket_.abort();  // raises disconnected() at once when the connection was up
    closing_ = false;
}

bool ChatConnection::sendMessage(const QString& text, const QString& to) {
    const QString clean = withoutFraming(text);
    if (!isConnected() || clean.isEmpty()) return false;
    socket_.write(platform::encodeAnsi(
        chat::buildMessage(chat::Command::Chat, {name_, clean, withoutFraming(to)})));
    return true;
}

void ChatConnection::onConnected() {
    connectTimer_.stop();
    established_ = true;
    // A server gone without a close (its machine asleep, a cable pulled)
    // shows as a lost connection within minutes, and the retries begin.
    platform::sockets::enableKeepAlive(int(socket_.socketDescriptor()));
    socket_.write(platform::encodeAnsi(chat::buildMessage(chat::Command::Join, {name_})));
    emit connected();
}

void ChatConnection::onReadyRead() {
    buffer_ += socket_.readAll();
    const QList<QByteArray> messages = chat::takeCompleteMessages(buffer_);
    if (buffer_.size() > kMaxIncomplete) {
        socket_.abort();
        emit connectionLost(tr("the server sent a message too long to accept"));
        return;
    }
    for (const QByteArray& message : messages) {
        // A handler may have closed the connection; what is left is stale.
        if (!isConnected()) return;
        handle(platform::decodeAnsi(message));
    }
}

void ChatConnection::handle(const QString& text) {
    namespace field = chat::field;
    const chat::Message message = chat::parse(text);
    if (!message.hasFields()) return;  // no field at all: nothing to act on
    switch (message.command) {
        case chat::Command::UserList:
            emit userListReceived(message[field::Names].split(chat::kUserListSeparator));
            break;
        case chat::Command::Entered:
            emit userEntered(message[field::Name]);
            break;
        case chat::Command::Left:
            emit userLeft(message[field::Name]);
            break;
        case chat::Command::Chat:
            // As the server reads it: a text holding character 2 has been cut
            // there, and the addressee is the field after the first piece.
            if (!message.has(field::Text)) break;
            emit chatMessage(message[field::Sender], message[field::Text],
                             message.has(field::Addressee) ? message[field::Addressee]
                                                           : QString(chat::kEveryone));
            break;
        case chat::Command::Join:  // a client's word, not a server's
        case chat::Command::None:
            break;
    }
}

void ChatConnection::onError(QAbstractSocket::SocketError error) {
    if (closing_) return;
    if (!established_) {
        connectTimer_.stop();
        emit connectFailed(socket_.errorString(), error == QAbstractSocket::HostNotFoundError);
        socket_.abort();
        return;
    }
    if (error != QAbstractSocket::RemoteHostClosedError) {
        emit connectionLost(socket_.errorString());
        established_ = false;  // said once; disconnected() follows
        socket_.abort();
    }
}

void ChatConnection::onDisconnected() {
    if (!established_) return;  // already reported, or never up
    established_ = false;
    emit connectionLost(closing_ ? QString() : tr("the server closed the connection"));
}

}  // namespace client
