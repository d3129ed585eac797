// Notifier: how the chat client tells a user who is not looking that a
// message came; DesktopNotifier is the desktop's way, tests put in their own.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <deque>
#include <functional>

class QDBusServiceWatcher;

namespace client {

class Notifier {
public:
    virtual ~Notifier() = default;
    // One message worth a look: `title` names who wrote, `text` is what.
    // `urgent` marks a message meant for the user (their name, or addressed
    // to them). `tag` comes back through the click handler when the user
    // clicks the notification. Returns at once; showing it is the desktop's
    // business.
    virtual void notify(const QString& title, const QString& text, bool urgent, quint64 tag) = 0;
    // Called with a notification's tag when the user clicks it.
    void setClickHandler(std::function<void(quint64)> handler) { clicked_ = std::move(handler); }

protected:
    void clicked(quint64 tag) const {
        if (clicked_) clicked_(tag);
    }

private:
    std::function<void(quint64)> clicked_;
};

// Through the freedesktop notification service on the session bus (Qt D-Bus)
// where one runs, with a default action, so that a click on the notification
// comes back (ActionInvoked). Where there is no such service, or it answers
// with an error, through the tray icon's balloon (setTray) until a service
// registers on the bus; where there is no tray either, nothing (the window's
// title and taskbar alert still tell). The call to the service is
// asynchronous: the window never waits for it.
class DesktopNotifier : public QObject, public Notifier {
    Q_OBJECT
public:
    // Notifications whose click is still remembered; older ones are
    // forgotten, so the table stays small however long the client runs.
    static constexpr int kRememberedClicks = 64;

    explicit DesktopNotifier(QObject* parent = nullptr);
    void notify(const QString& title, const QString& text, bool urgent, quint64 tag) override;
    // The tray icon for balloons when the bus cannot show them; not owned,
    // may be null (no tray on this desktop).
    void setTray(QSystemTrayIcon* tray) { tray_ = tray; }
    // Whether the desktop has a tray to show the balloon in. Tests put in
    // their own answer: the offscreen platform has none.
    std::function<bool()> trayAvailable = &QSystemTrayIcon::isSystemTrayAvailable;

private slots:
    void onActionInvoked(uint id, const QString& action);

private:
    void showInTray(const QString& title, const QString& text, bool urgent, quint64 tag);
    void remember(uint id, quint64 tag);
    void watchBus();

    bool busFailed_ = false;
    bool watching_ = false;
    QPointer<QSystemTrayIcon> tray_;
    quint64 trayTag_ = 0;  // the tag of the balloon shown last
    bool trayTagSet_ = false;
    QHash<uint, quint64> tags_;  // notification id from the service -> tag
    std::deque<uint> ids_;       // the same ids, oldest first
    QDBusServiceWatcher* watcher_ = nullptr;
};

}  // namespace client
