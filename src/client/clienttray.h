// ClientTray: the chat client's icon in the desktop's tray.
#pragma once

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>

class QAction;
class QMenu;

namespace client {

// Shows the program's icon with the count of unread messages on it (and in
// its tooltip), and a menu: show the window, connect or disconnect, quit. A
// click on the icon shows the window. What the actions do is the window's
// business; this only offers them.
class ClientTray : public QObject {
    Q_OBJECT
public:
    explicit ClientTray(QObject* parent = nullptr);
    ~ClientTray() override;

    QSystemTrayIcon& icon() { return icon_; }
    // The count drawn on the icon and said in the tooltip; 0 shows none.
    void setUnread(int count);
    int unread() const { return unread_; }
    // The second menu entry: "Disconnect" while connected or trying, else "Connect".
    void setBusy(bool busy);

    QAction* showAction = nullptr;
    QAction* connectAction = nullptr;
    QAction* quitAction = nullptr;

private:
    QIcon base_;
    QSystemTrayIcon icon_;
    QMenu* menu_ = nullptr;  // owned here: a menu has no parent widget
    int unread_ = -1;
};

}  // namespace client
