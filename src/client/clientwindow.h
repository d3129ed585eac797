// ClientWindow: the chat client's window, a log, the user list and a message box.
#pragma once

#include <QApplication>
#include <QStringList>
#include <QTextCursor>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>

#include "chat/protocol.h"
#include "client/attention.h"
#include "client/chatconnection.h"
#include "client/clientsettings.h"
#include "client/clienttray.h"
#include "client/history.h"
#include "client/listlook.h"
#include "client/logcolours.h"
#include "client/namecompleter.h"
#include "client/reconnector.h"
#include "client/unreadmarker.h"

namespace imagestrip {
class McImageList;
}
namespace listcontrol {
class McListBox;
}
namespace client {
using imagestrip::McImageList;
using listcontrol::McListBox;
}  // namespace client
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QToolButton;
class QAction;
namespace platform {
class RichTextBox;
}

namespace client {

class LanServersBox;
class Notifier;
class DesktopNotifier;

// Connects to a chat server and shows the chat the way the operator's console
// does: the same log lines and the same list of users with the same icons, in
// colours fitted to the desktop's palette (LogColours, ListLook). A click on a
// user, or Enter on one in the list, addresses the next messages to that user
// by name until they leave; "Send to all" addresses everyone again.
//
// It remembers its server, name, layout and options (ClientSettings), tries a
// lost connection again by itself with growing waits (Reconnector), and tells
// a user who is not looking about new messages: a count in the title and on
// the tray icon, one marker line in the log (UnreadMarker), a taskbar alert
// and a desktop notification. Closed, it stays in the tray where there is
// one; asked to, it keeps each server's log on disk (History).
class ClientWindow : public QWidget {
    Q_OBJECT
public:
    explicit ClientWindow(QWidget* parent = nullptr);
    ~ClientWindow() override;

    // How the program's start connects: as the "Connect at start" option
    // says, or as the command line asks (--connect, --no-connect).
    enum class StartConnect { AsRemembered, Always, Never };
    void start(StartConnect how);

    // A host whose name cannot be found, and that has never answered, is
    // tried this many times; then the client stops and says so.
    static constexpr int kHostNotFoundTries = 3;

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
    void setNotifier(Notifier* notifier);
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
    QCheckBox* chkConnectAtStart = nullptr;
    // The history: its menu keeps the log on disk, sets the lines shown at
    // start, and forgets the current server's log.
    QToolButton* cmdHistory = nullptr;
    QAction* actKeepHistory = nullptr;
    QSpinBox* spnHistoryLines = nullptr;
    QAction* actForgetHistory = nullptr;
    QLabel* lblTo = nullptr;
    // Says which characters of the message the wire cannot carry.
    QLabel* lblWarning = nullptr;
    // Says which characters of the name the wire cannot carry.
    QLabel* lblNameWarning = nullptr;

    ChatConnection connection;
    Reconnector reconnector;
    // The icon in the desktop's tray, shown where there is a tray.
    ClientTray tray;
    // Whether the desktop has a tray: closing the window then hides it
    // there. Tests put in their own answer.
    std::function<bool()> trayAvailable = &QSystemTrayIcon::isSystemTrayAvailable;
    // Asks the desktop to draw the user's eye to the window's taskbar entry.
    // Tests put in their own: under the offscreen platform it shows nothing.
    std::function<void(QWidget*)> alert = [](QWidget* window) { QApplication::alert(window); };

signals:
    // "Quit" in the tray's menu: the window has closed, the program ends.
    void quitRequested();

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
    // The log's colours and the list's look, from the window's palette.
    void fitToPalette();
    QString serverText() const;
    // Starts a log line: the time first, when timestamps are on.
    void beginLogLine();

    // clientsession.cpp: the connection, its retries, and who is present
    void wireConnection();
    // True when the name field's name can go on the wire as it is; else
    // shows which of its characters cannot.
    bool checkName();
    void attempt(const QString& host, quint16 port, const QString& name);
    void retryLater(const QString& line);
    // Gives up trying: a line in the log, and the fields to change.
    void stopTrying(const QString& line);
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
    // Notifies of the log's last line, `length` characters long; a click on
    // the notification shows the window at that line.
    void notifyOfLastLine(const QString& title, const QString& text, bool urgent, int length);

    // windowhistory.cpp: the log kept on disk
    void createHistoryMenu();
    void keepHistory(bool on);
    void showHistory();
    // `line` as said on the current server, into its history when kept.
    void remember(const QString& line);

    // windowtray.cpp: the tray icon, hiding into it, clicks on notifications
    void wireTray();
    void showFromTray();
    void hideToTray();
    void quitFromTray();
    void showNotified(quint64 tag);
    bool completeName();
    Notifier& notifier();

    ClientSettings settings_;
    LogColours colours_;
    std::unique_ptr<ListLook> listLook_;  // the console's design of the list
    // Who is present, as the server spells them; the list shows the same.
    QStringList users_;
    // The user picked as addressee; empty for everyone.
    QString addressee_;
    // The user asked to be connected and has not asked to disconnect since:
    // a failed or lost connection is then tried again.
    bool wantConnected_ = false;
    bool connecting_ = false;
    // The last host that answered (at first the one remembered), and how
    // often in a row another host's name could not be found.
    QString answeredHost_;
    int notFound_ = 0;
    // The server's name, shown in navy in the log: the first name of the last
    // user list, "Chat Server" until one comes. Compared exactly: a user who
    // joined as "chat server" is a user.
    QString serverName_ = chat::ServerName;
    OwnEchoes echoes_;
    NameCompleter completer_;
    // A message whose unsendable characters were shown: sent as it is when
    // the user sends it again unchanged.
    QString warnedText_;
    int unread_ = 0;
    bool markerShown_ = false;  // the unread marker stands above this spell's first message
    std::unique_ptr<UnreadMarker> marker_;
    Notifier* notifier_ = nullptr;
    // The lines the last notifications were about, by tag, oldest first; a
    // cursor on the document moves with the log as it drops old lines.
    std::deque<std::pair<quint64, QTextCursor>> notified_;
    quint64 nextTag_ = 1;
    bool quitting_ = false;
    std::unique_ptr<History> history_;  // while the user keeps the history  // "Quit" from the
                                        // tray: closing really closes
    std::unique_ptr<DesktopNotifier> desktopNotifier_;
};

}  // namespace client
