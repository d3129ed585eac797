// Notifier: how the chat client tells a user who is not looking that a
// message came; DesktopNotifier is the desktop's way, tests put in their own.
#pragma once

#include <QObject>
#include <QString>

class QSystemTrayIcon;

namespace client {

class Notifier {
public:
    virtual ~Notifier() = default;
    // One message worth a look: `title` names who wrote, `text` is what.
    // `urgent` marks a message meant for the user (their name, or addressed
    // to them). Returns at once; showing it is the desktop's business.
    virtual void notify(const QString& title, const QString& text, bool urgent) = 0;
};

// Through the freedesktop notification service on the session bus (Qt D-Bus)
// where one runs; where there is no bus, no such service, or it answers with
// an error, through a tray icon's balloon from then on; where there is no
// tray either, nothing (the window's title and taskbar alert still tell).
// The call to the service is asynchronous: the window never waits for it.
class DesktopNotifier : public QObject, public Notifier {
    Q_OBJECT
public:
    explicit DesktopNotifier(QObject* parent = nullptr);
    void notify(const QString& title, const QString& text, bool urgent) override;

private:
    void showInTray(const QString& title, const QString& text, bool urgent);

    bool busFailed_ = false;
    QSystemTrayIcon* tray_ = nullptr;
};

}  // namespace client
