// ChatConnection: one client's side of the wire protocol over a QTcpSocket.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

namespace client {

// Joins a chat server under a name and turns what the server sends into
// signals; sends chat messages. Text goes over the wire in the server's
// single-byte codec, so every byte value survives the round trip.
//
// Signals come from the event loop, never from inside a call of this class,
// except disconnectFromServer(), which may raise connectionLost at once.
class ChatConnection : public QObject {
    Q_OBJECT
public:
    // Longest message the connection waits for. A user list of the largest
    // room (32766 names) is well under a megabyte; more without a terminator
    // is not a chat server talking.
    static constexpr qsizetype kMaxIncomplete = 4 * 1024 * 1024;
    // A host that never answers would keep a connection attempt waiting for
    // the system's own limit, minutes long; a LAN answers within seconds.
    static constexpr int kConnectTimeoutMs = 15000;

    explicit ChatConnection(QObject* parent = nullptr);

    // Drops any current connection, then connects and sends "CON" with `name`
    // once connected. Characters 2 and 4, which would break the framing, are
    // taken out of the name.
    void connectToServer(const QString& host, quint16 port, const QString& name);
    // Closes the connection or gives up the attempt; a no-op when there is none.
    void disconnectFromServer();
    bool isConnected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    // Neither connected nor on the way: no lookup, attempt or close under way.
    bool isIdle() const { return socket_.state() == QAbstractSocket::UnconnectedState; }

    // "MSG" with the joined name as sender; `to` is "&All" or one user's name.
    // False (nothing sent) when not connected or when `text` is empty.
    bool sendMessage(const QString& text, const QString& to);

    QString host() const { return host_; }
    quint16 port() const { return port_; }
    QString name() const { return name_; }

    // The wire cannot carry these two characters inside a field.
    static QString withoutFraming(QString text);

signals:
    void connected();
    // Connecting failed: refused, no such host, timed out. `hostNotFound`:
    // the host's name could not be resolved (mistyped, or no name service).
    void connectFailed(const QString& reason, bool hostNotFound);
    // An established connection ended; `reason` is empty when this side closed it.
    void connectionLost(const QString& reason);
    void userListReceived(const QStringList& names);
    void userEntered(const QString& name);
    void userLeft(const QString& name);
    void chatMessage(const QString& sender, const QString& text, const QString& to);

private:
    void onConnected();
    void onReadyRead();
    void onError(QAbstractSocket::SocketError error);
    void onDisconnected();
    void handle(const QString& message);

    QTcpSocket socket_;
    QTimer connectTimer_;
    QString host_;
    quint16 port_ = 0;
    QString name_;
    QByteArray buffer_;
    bool established_ = false;  // connected() was raised for the current attempt
    bool closing_ = false;      // this side is closing: no lost-connection reason
};

}  // namespace client
