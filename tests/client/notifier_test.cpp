// The desktop notifier against a notification service of the test's own on a
// private session bus (a real dbus-daemon): what the desktop receives.
#include "client/notifier.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QVariantMap>

#include "support/waitfor.h"

using testsupport::waitFor;

namespace {

// Answers Notify as a desktop's notification daemon does, and keeps what came.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString app, icon, summary, body;
        QStringList actions;
        QVariantMap hints;
    };
    std::vector<Call> calls;

public slots:
    uint Notify(const QString& app, uint, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int) {
        calls.push_back({app, icon, summary, body, actions, hints});
        return uint(100 + calls.size());  // ids of the service's own choosing
    }
};

// One bus for the suite: the program's session bus connection is made once
// and kept, as in any program. Each test's service leaves with its connection.
class DesktopNotifier : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) return;
        bus = new QProcess;
        bus->start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        if (!bus->waitForStarted() || !waitFor([] { return bus->canReadLine(); })) return;
        address = QString::fromUtf8(bus->readLine()).trimmed();
        // The notifier finds the session bus as every program does.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    }
    static void TearDownTestSuite() {
        if (!bus) return;
        bus->kill();
        bus->waitForFinished();
        delete bus;
        bus = nullptr;
    }
    void SetUp() override {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            GTEST_SKIP() << "no dbus-daemon (scripts/install-deps.sh installs it)";
        ASSERT_FALSE(address.isEmpty()) << "the private bus did not start";
    }
    void TearDown() override {
        desktop = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus("desktop");
    }

    // Serves notifications on the private bus, as a desktop's daemon does.
    void startService(NotificationService& service) {
        desktop = QDBusConnection::connectToBus(address, "desktop");
        ASSERT_TRUE(desktop.isConnected());
        ASSERT_TRUE(desktop.registerObject("/org/freedesktop/Notifications", &service,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(desktop.registerService("org.freedesktop.Notifications"));
    }
    // The user clicks notification `id` (or presses one of its buttons).
    void invoke(uint id, const QString& action) {
        QDBusMessage signal = QDBusMessage::createSignal(
            "/org/freedesktop/Notifications", "org.freedesktop.Notifications", "ActionInvoked");
        signal << id << action;
        ASSERT_TRUE(desktop.send(signal));
    }

    static inline QProcess* bus = nullptr;
    static inline QString address;
    QDBusConnection desktop{QString()};
};

TEST_F(DesktopNotifier, SendsTheMessageToTheServiceWithItsUrgency) {
    NotificationService service;
    startService(service);

    client::DesktopNotifier notifier;
    notifier.notify("Bob", "lunch?", false, 1);
    notifier.notify("Bob (to Zoe)", "Zoe, now!", true, 2);
    ASSERT_TRUE(waitFor([&] { return service.calls.size() == 2; }));
    EXPECT_EQ(service.calls[0].app, "Parlomine Client");
    EXPECT_EQ(service.calls[0].summary, "Bob");
    EXPECT_EQ(service.calls[0].body, "lunch?");
    EXPECT_EQ(service.calls[0].hints.value("urgency").toInt(), 1);  // normal
    EXPECT_EQ(service.calls[1].summary, "Bob (to Zoe)");
    EXPECT_EQ(service.calls[1].hints.value("urgency").toInt(), 2);  // critical
    // A default action: a click on the notification comes back.
    EXPECT_TRUE(service.calls[0].actions.contains("default"));
}

TEST_F(DesktopNotifier, AClickOnANotificationComesBackWithItsTag) {
    NotificationService service;
    startService(service);
    client::DesktopNotifier notifier;
    std::vector<quint64> clicked;
    notifier.setClickHandler([&](quint64 tag) { clicked.push_back(tag); });
    notifier.notify("Bob", "lunch?", false, 41);
    notifier.notify("Bob", "now?", false, 42);
    ASSERT_TRUE(waitFor([&] { return service.calls.size() == 2; }));
    testsupport::settle(100);  // the service's answers (the ids) are in

    invoke(102, "default");
    invoke(101, "other");  // a button of ours that does not exist: nothing
    invoke(7, "default");  // another program's notification: nothing
    invoke(101, "default");
    ASSERT_TRUE(waitFor([&] { return clicked.size() >= 2; }));
    testsupport::settle(100);
    EXPECT_EQ(clicked, (std::vector<quint64>{42, 41}));
}

TEST_F(DesktopNotifier, AServiceThatStartsLaterIsUsedFromThenOn) {
    client::DesktopNotifier notifier;
    notifier.notify("Bob", "nobody hears this", false, 1);
    testsupport::settle(300);  // the bus answers: no such service

    NotificationService service;
    startService(service);
    ASSERT_TRUE(waitFor([&] {
        notifier.notify("Bob", "and this?", false, 2);
        testsupport::settle(50);
        return !service.calls.empty();
    }));
    EXPECT_EQ(service.calls.back().body, "and this?");
}

// With no notification service on the bus, the message goes to the tray
// icon's balloon, the desktop's tray standing in for the service; a click on
// the balloon comes back with the tag of the message it shows.
TEST_F(DesktopNotifier, WithoutAServiceTheTrayIconsBalloonShowsTheMessage) {
    QSystemTrayIcon tray;
    client::DesktopNotifier notifier;
    notifier.setTray(&tray);
    notifier.trayAvailable = [] { return true; };
    std::vector<quint64> clicked;
    notifier.setClickHandler([&](quint64 tag) { clicked.push_back(tag); });
    notifier.notify("Bob", "nobody serves this", false, 7);
    // The balloon is up once a click on it is heard.
    ASSERT_TRUE(waitFor([&] {
        emit tray.messageClicked();
        return !clicked.empty();
    }));
    EXPECT_EQ(clicked.back(), 7u);
    notifier.notify("Bob", "nor this", true, 8);
    emit tray.messageClicked();
    EXPECT_EQ(clicked.back(), 8u);

    // Without a tray either, nothing: the click of the last balloon stays.
    notifier.trayAvailable = [] { return false; };
    notifier.notify("Bob", "nor this one", false, 9);
    emit tray.messageClicked();
    EXPECT_EQ(clicked.back(), 8u);
}

}  // namespace

#include "notifier_test.moc"
