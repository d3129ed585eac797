// ClientWindow: the chat client's window, a log, the user list and a message box.
#pragma once

#include <QStringList>
#include <QWidget>
#include <memory>

#include "client/attention.h"
#include "client/chatconnection.h"
#include "client/clientsettings.h"
#include "client/namecompleter.h"
#include "client/reconnector.h"

class McImageList;
class McListBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
namespace platform {
class RichTextBox;
}

namespace client {

class LanServersBox;
class Notifier;
class DesktopNotifier;

// Connects to a chat server and shows the chat the way the operator's console
// does: the same log lines and colours, the same list of users with the same
// icons. A click on a user, or Enter on one in the list, addresses the next
// messages to that user by name until they leave; "Send to all" addresses
// everyone again.
//
// It remembers its server, name, layout and options (ClientSettings), tries a
// lost connection again by itself with growing waits (Reconnector), and tells
// a user who is not looking about new messages: a count in the title, a
// marker line in the log, a taskbar alert and a desktop notification.
class ClientWindow : public QWidget {
    Q_OBJECT
public:
    explicit ClientWindow(QWidget* parent = nullptr);
    ~ClientWindow() override;

    // Connects with what the fields hold (host, port, name); the Connect button.
    // Until Disconnect, a failed or lost connection is tried again by itself.
    void connectToServer();
    // Connects again at once to the server and name of the last attempt.
    void reconnect();
    // Closes the connection, or gives up the attempt or the wait for the next.
    void disconnectFromServer();
    // Sends the message box's text to the addressee, then empties the box.
    // Text with characters the wire cannot carry waits for a second send.
    void sendMessage();
    // Where messages go now: "&All" or the name of the user picked in the list.
    QString addressee() const;

    // Where notifications go; not owned. Null (the start) means the desktop's.
    void setNotifier(Notifier* notifier) { notifier_ = notifier; }
    // Messages from others that came while the window was not active.
    int unreadCount() const { return unread_; }

    // The controls, for the program's start-up and for tests.
    QLineEdit* txtHost = nullptr;
    LanServersBox* cmbLan = nullptr;  // the servers found on the LAN, beside the host
    QSpinBox* txtPort = nullptr;
    QLineEdit* txtName = nullptr;
    QPushButton* cmdConnect = nullptr;
    QPushButton* cmdReconnect = nullptr;
    platform::RichTextBox* rtbChat = nullptr;
    McImageList* imgIcons = nullptr;
    McListBox* lstUsers = nullptr;
    QSplitter* splitter = nullptr;
    QLineEdit* txtMsg = nullptr;
    QPushButton* cmdSend = nullptr;
    QCheckBox* chkSend2All = nullptr;
    QCheckBox* chkNotify = nullptr;
    QCheckBox* chkTimes = nullptr;
    QLabel* lblTo = nullptr;
    // Says which characters of the message the wire cannot carry.
    QLabel* lblWarning = nullptr;

    ChatConnection connection;
    Reconnector reconnector;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // clientwindow.cpp: the controls, the remembered settings, the title
    void createControls();
    void restoreSettings();
    void updateState();
    void updateTitle();
    QString serverText() const;
    // Starts a log line: the time first, when timestamps are on.
    void beginLogLine();

    // clientsession.cpp: the connection, its retries, and who is present
    void wireConnection();
    void attempt(const QString& host, quint16 port, const QString& name);
    void retryLater(const QString& line);
    void showUsers(const QStringList& names);
    void addUser(const QString& name, int icon);
    void removeUser(const QString& name);
    // The current row of the list becomes the addressee.
    void pickUser();
    // The addressee is gone: back to everyone, and a log line saying so.
    void addressEveryone(const QString& why);
    // Keeps the addressee's row the list's current one after the list changed.
    void showAddresseeInList();

    // clientmessages.cpp: messages in and out, completion, attention
    void showMessage(const QString& sender, const QString& text, const QString& to);
    bool completeName();
    Notifier& notifier();

    ClientSettings settings_;
    // Who is present, as the server spells them; the list shows the same.
    QStringList users_;
    // The user picked as addressee; empty for everyone.
    QString addressee_;
    // The user asked to be connected and has not asked to disconnect since:
    // a failed or lost connection is then tried again.
    bool wantConnected_ = false;
    bool connecting_ = false;
    // The server's name, shown in navy in the log: the first name of the last
    // user list, "Chat Server" until one comes.
    QString serverName_ = QStringLiteral("Chat Server");
    OwnEchoes echoes_;
    NameCompleter completer_;
    // A message whose unsendable characters were shown: sent as it is when
    // the user sends it again unchanged.
    QString warnedText_;
    int unread_ = 0;
    bool markerShown_ = false;  // the unread marker stands above this spell's first message
    Notifier* notifier_ = nullptr;
    std::unique_ptr<DesktopNotifier> desktopNotifier_;
};

}  // namespace client
