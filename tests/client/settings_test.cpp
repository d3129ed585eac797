// What the client remembers from one run to the next, in a configuration
// folder of the test's own.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QFile>
#include <QSplitter>

#include "clientfixture.h"
#include "support/freeport.h"

using testsupport::waitFor;

namespace {

using Settings = testsupport::ClientFixture;

// Sets or unsets an environment variable for as long as it lives.
class EnvironmentGuard {
public:
    EnvironmentGuard(const char* name, const char* value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), saved_(qgetenv(name)) {
        if (value) {
            qputenv(name, value);
        } else {
            qunsetenv(name);
        }
    }
    ~EnvironmentGuard() {
        if (had_) {
            qputenv(name_, saved_);
        } else {
            qunsetenv(name_);
        }
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray saved_;
};

// The user's login name as the password database has it.
QString loginName() {
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

// The name offered at first is the login name: $USER, or the system's
// account name where the environment has none.
TEST_F(Settings, AFirstStartOffersTheDefaults) {
    for (const char* user : {"ann.tester", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(user ? user : "USER unset");
        EnvironmentGuard environment("USER", user);
        client::ClientWindow first;
        EXPECT_EQ(first.txtHost->text(), "127.0.0.1");
        EXPECT_EQ(first.txtPort->value(), 6677);
        EXPECT_EQ(first.txtName->text(), user ? QString(user) : loginName());
        EXPECT_FALSE(first.txtName->text().isEmpty());
        EXPECT_TRUE(first.chkNotify->isChecked());
        EXPECT_TRUE(first.chkTimes->isChecked());
    }
}

TEST_F(Settings, TheNextStartHasTheLastServerThatWorkedTheLayoutAndTheOptions) {
    join("Zoe");
    QTest::mouseClick(window.cmdConnect, Qt::LeftButton);  // Disconnect
    // A failed attempt elsewhere, under another name, is not remembered.
    const quint16 closed = testsupport::freeLoopbackPort();
    window.txtPort->setValue(closed);
    window.txtName->setText("Yves");
    QTest::mouseClick(window.cmdConnect, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return logHas("> Cannot connect to"); }));
    QTest::mouseClick(window.cmdConnect, Qt::LeftButton);  // stops the retries

    window.resize(720, 520);
    window.splitter->setSizes({380, 300});
    const QList<int> split = window.splitter->sizes();
    window.chkNotify->setChecked(false);
    window.chkTimes->setChecked(false);
    window.close();

    EXPECT_TRUE(QFile::exists(config.dir.filePath("parlomine/parlomine-client.conf")));
    client::ClientWindow next;
    EXPECT_EQ(next.txtHost->text(), "127.0.0.1");
    EXPECT_EQ(next.txtPort->value(), port);
    EXPECT_EQ(next.txtName->text(), "Zoe");
    EXPECT_FALSE(next.chkNotify->isChecked());
    EXPECT_FALSE(next.chkTimes->isChecked());
    next.show();
    EXPECT_EQ(next.size(), QSize(720, 520));
    EXPECT_EQ(next.splitter->sizes(), split);
}

TEST_F(Settings, ConnectAtStartComesOnWithTheFirstConnectionThenFollowsTheUser) {
    EXPECT_FALSE(window.chkConnectAtStart->isChecked());
    window.start(client::ClientWindow::StartConnect::AsRemembered);
    // Nothing worked yet: it does not try.
    EXPECT_TRUE(window.connection.isIdle());
    EXPECT_FALSE(window.reconnector.waiting());

    join("Zoe");
    EXPECT_TRUE(window.chkConnectAtStart->isChecked());
    {
        // The next start connects by itself, unless told not to. The one told
        // starts first: by the time the other has joined, it would have too.
        client::ClientWindow told;
        told.start(client::ClientWindow::StartConnect::Never);
        client::ClientWindow next;
        next.start(client::ClientWindow::StartConnect::AsRemembered);
        EXPECT_TRUE(waitFor([&] { return console.log.count("Zoe has joined the room.") == 2; }));
        EXPECT_TRUE(next.connection.isConnected());
        EXPECT_TRUE(told.connection.isIdle());
        EXPECT_FALSE(told.reconnector.waiting());
    }

    // Unticked by the user, it stays off through later connections.
    window.chkConnectAtStart->setChecked(false);
    QTest::mouseClick(window.cmdConnect, Qt::LeftButton);  // Disconnect
    join("Zoe");
    EXPECT_FALSE(window.chkConnectAtStart->isChecked());
    client::ClientWindow later;
    EXPECT_FALSE(later.chkConnectAtStart->isChecked());
    later.start(client::ClientWindow::StartConnect::AsRemembered);
    EXPECT_TRUE(later.connection.isIdle());
    EXPECT_FALSE(later.reconnector.waiting());
}

TEST_F(Settings, AValueThatCannotBeReadGivesItsDefault) {
    {
        QSettings file(config.dir.filePath("parlomine/parlomine-client.conf"),
                       QSettings::IniFormat);
        file.setValue("server/port", 70000);
        file.setValue("server/host", "   ");
        file.setValue("window/geometry", QByteArray("not a geometry"));
    }
    client::ClientWindow next;
    EXPECT_EQ(next.txtPort->value(), 6677);
    EXPECT_EQ(next.txtHost->text(), "127.0.0.1");
    // The geometry that cannot be read leaves the window as a first start
    // shows it (the fixture's window, started with nothing remembered).
    next.show();
    EXPECT_EQ(next.size(), window.size());
}

}  // namespace
