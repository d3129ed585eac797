#include "client/notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QSystemTrayIcon>
#include <QVariantMap>

namespace client {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// The name of the installed desktop entry, so that the desktop shows the
// program's own name and icon beside the notification.
const QString kDesktopEntry = QStringLiteral("org.parlomine.Parlomine.Client");
// The freedesktop urgency levels: 1 normal, 2 critical (stays until seen).
constexpr uchar kNormal = 1;
constexpr uchar kCritical = 2;
// The action a click on the notification's body invokes.
const QString kDefaultAction = QStringLiteral("default");

}  // namespace

DesktopNotifier::DesktopNotifier(QObject* parent) : QObject(parent) {}

void DesktopNotifier::watchBus() {
    if (watching_) return;
    watching_ = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    bus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
    // A notification service that starts later (the desktop's own, after a
    // login that brought none) takes over from the tray again.
    watcher_ =
        new QDBusServiceWatcher(kService, bus, QDBusServiceWatcher::WatchForRegistration, this);
    connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this,
            [this] { busFailed_ = false; });
}

void DesktopNotifier::notify(const QString& title, const QString& text, bool urgent, quint64 tag) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (busFailed_ || !bus.isConnected()) return showInTray(title, text, urgent, tag);
    watchBus();

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, "Notify");
    QVariantMap hints;
    hints.insert("urgency", QVariant::fromValue(urgent ? kCritical : kNormal));
    hints.insert("desktop-entry", kDesktopEntry);
    call << QStringLiteral("Parlomine Client") << uint(0) << QStringLiteral("parlomine") << title
         << text << QStringList{kDefaultAction, tr("Show")} << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, title, text, urgent, tag] {
                watcher->deleteLater();
                const QDBusPendingReply<uint> reply = *watcher;
                if (!reply.isError()) return remember(reply.value(), tag);
                // No notification service now: the tray until one registers.
                busFailed_ = true;
                showInTray(title, text, urgent, tag);
            });
}

void DesktopNotifier::remember(uint id, quint64 tag) {
    if (!tags_.contains(id)) ids_.push_back(id);
    tags_.insert(id, tag);
    while (ids_.size() > size_t(kRememberedClicks)) {
        tags_.remove(ids_.front());
        ids_.pop_front();
    }
}

void DesktopNotifier::onActionInvoked(uint id, const QString& action) {
    // Other programs' notifications raise the same signal: only ours count.
    if (action != kDefaultAction || !tags_.contains(id)) return;
    clicked(tags_.value(id));
}

void DesktopNotifier::showInTray(const QString& title, const QString& text, bool urgent,
                                 quint64 tag) {
    if (!tray_ || !trayAvailable()) return;
    if (!trayTagSet_) {
        trayTagSet_ = true;
        connect(tray_, &QSystemTrayIcon::messageClicked, this, [this] { clicked(trayTag_); });
    }
    trayTag_ = tag;
    tray_->showMessage(title, text,
                       urgent ? QSystemTrayIcon::Warning : QSystemTrayIcon::Information);
}

}  // namespace client
