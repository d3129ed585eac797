#include "client/notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QIcon>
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

}  // namespace

DesktopNotifier::DesktopNotifier(QObject* parent) : QObject(parent) {}

void DesktopNotifier::notify(const QString& title, const QString& text, bool urgent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (busFailed_ || !bus.isConnected()) return showInTray(title, text, urgent);

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, "Notify");
    QVariantMap hints;
    hints.insert("urgency", QVariant::fromValue(urgent ? kCritical : kNormal));
    hints.insert("desktop-entry", kDesktopEntry);
    call << QStringLiteral("Parlomine Client") << uint(0) << QStringLiteral("parlomine") << title
         << text << QStringList() << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, title, text, urgent] {
                watcher->deleteLater();
                if (!watcher->isError()) return;
                // No notification service on this desktop: the tray from now on.
                busFailed_ = true;
                showInTray(title, text, urgent);
            });
}

void DesktopNotifier::showInTray(const QString& title, const QString& text, bool urgent) {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    if (!tray_) {
        tray_ = new QSystemTrayIcon(QIcon::fromTheme("parlomine", QIcon(":/art/server.png")), this);
        tray_->setToolTip(QStringLiteral("Parlomine Client"));
        tray_->show();
    }
    tray_->showMessage(title, text,
                       urgent ? QSystemTrayIcon::Warning : QSystemTrayIcon::Information);
}

}  // namespace client
