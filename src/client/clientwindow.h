// ClientWindow: the chat client's window, a log, the user list and a message box.
#pragma once

#include <QWidget>

#include "client/chatconnection.h"

class McImageList;
class McListBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
namespace platform {
class RichTextBox;
}

namespace client {

// Connects to a chat server and shows the chat the way the operator's console
// does: the same log lines and colours, the same list of users with the same
// icons. A click on a user addresses the next messages to them; "Send to all"
// addresses everyone again.
class ClientWindow : public QWidget {
    Q_OBJECT
public:
    explicit ClientWindow(QWidget* parent = nullptr);

    // Connects with what the fields hold (host, port, name); the Connect button.
    void connectToServer();
    // Connects again to the server and name of the last attempt.
    void reconnect();
    // Sends the message box's text to the addressee, then empties the box.
    void sendMessage();
    // Where messages go now: "&All" or the name of the user picked in the list.
    QString addressee() const;

    // The controls, for the program's start-up and for tests.
    QLineEdit* txtHost = nullptr;
    QSpinBox* txtPort = nullptr;
    QLineEdit* txtName = nullptr;
    QPushButton* cmdConnect = nullptr;
    QPushButton* cmdReconnect = nullptr;
    platform::RichTextBox* rtbChat = nullptr;
    McImageList* imgIcons = nullptr;
    McListBox* lstUsers = nullptr;
    QLineEdit* txtMsg = nullptr;
    QPushButton* cmdSend = nullptr;
    QCheckBox* chkSend2All = nullptr;
    QLabel* lblTo = nullptr;

    ChatConnection connection;

private:
    void createControls();
    void wireConnection();
    void showUsers(const QStringList& names);
    void addUser(const QString& name, int icon);
    void removeUser(const QString& name);
    void userClicked();
    void updateState();
    QString serverText() const;

    bool connecting_ = false;
    // The server's name, shown in navy in the log: the first name of the last
    // user list, "Chat Server" until one comes.
    QString serverName_ = QStringLiteral("Chat Server");
};

}  // namespace client
