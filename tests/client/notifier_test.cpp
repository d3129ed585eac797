// The desktop notifier against a notification service of the test's own on a
// private session bus (a real dbus-daemon): what the desktop receives.
#include "client/notifier.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>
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
        QVariantMap hints;
    };
    std::vector<Call> calls;

public slots:
    uint Notify(const QString& app, uint, const QString& icon, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap& hints, int) {
        calls.push_back({app, icon, summary, body, hints});
        return uint(calls.size());
    }
};

class DesktopNotifier : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            GTEST_SKIP() << "no dbus-daemon (scripts/install-deps.sh installs it)";
        bus.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        ASSERT_TRUE(bus.waitForStarted());
        ASSERT_TRUE(waitFor([&] { return bus.canReadLine(); }));
        address = QString::fromUtf8(bus.readLine()).trimmed();
        // The notifier finds the session bus as every program does.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    }
    void TearDown() override {
        QDBusConnection::disconnectFromBus("desktop");
        if (bus.state() != QProcess::NotRunning) {
            bus.kill();
            bus.waitForFinished();
        }
    }

    QProcess bus;
    QString address;
};

TEST_F(DesktopNotifier, SendsTheMessageToTheServiceWithItsUrgency) {
    QDBusConnection desktop = QDBusConnection::connectToBus(address, "desktop");
    ASSERT_TRUE(desktop.isConnected());
    NotificationService service;
    ASSERT_TRUE(desktop.registerService("org.freedesktop.Notifications"));
    ASSERT_TRUE(desktop.registerObject("/org/freedesktop/Notifications", &service,
                                       QDBusConnection::ExportAllSlots));

    client::DesktopNotifier notifier;
    notifier.notify("Bob", "lunch?", false);
    notifier.notify("Bob (to Zoe)", "Zoe, now!", true);
    ASSERT_TRUE(waitFor([&] { return service.calls.size() == 2; }));
    EXPECT_EQ(service.calls[0].app, "Parlomine Client");
    EXPECT_EQ(service.calls[0].summary, "Bob");
    EXPECT_EQ(service.calls[0].body, "lunch?");
    EXPECT_EQ(service.calls[0].hints.value("urgency").toInt(), 1);  // normal
    EXPECT_EQ(service.calls[1].summary, "Bob (to Zoe)");
    EXPECT_EQ(service.calls[1].hints.value("urgency").toInt(), 2);  // critical
}

}  // namespace

#include "notifier_test.moc"
