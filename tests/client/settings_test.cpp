// What the client remembers from one run to the next, in a configuration
// folder of the test's own.
#include <gtest/gtest.h>

#include <QFile>
#include <QSplitter>

#include "clientfixture.h"
#include "support/freeport.h"

using testsupport::waitFor;

namespace {

using Settings = testsupport::ClientFixture;

TEST_F(Settings, AFirstStartOffersTheDefaults) {
    EXPECT_EQ(window.txtHost->text(), "127.0.0.1");
    EXPECT_EQ(window.txtPort->value(), 6677);
    EXPECT_EQ(window.txtName->text(), qEnvironmentVariable("USER"));
    EXPECT_TRUE(window.chkNotify->isChecked());
    EXPECT_TRUE(window.chkTimes->isChecked());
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
    testsupport::settle(100);
    EXPECT_FALSE(window.connection.isConnected());  // nothing worked yet: it waits

    join("Zoe");
    EXPECT_TRUE(window.chkConnectAtStart->isChecked());
    {
        // The next start connects by itself, unless told not to.
        client::ClientWindow next;
        next.start(client::ClientWindow::StartConnect::AsRemembered);
        EXPECT_TRUE(waitFor([&] { return next.connection.isConnected(); }));
        client::ClientWindow told;
        told.start(client::ClientWindow::StartConnect::Never);
        testsupport::settle(100);
        EXPECT_FALSE(told.connection.isConnected());
    }

    // Unticked by the user, it stays off through later connections.
    window.chkConnectAtStart->setChecked(false);
    QTest::mouseClick(window.cmdConnect, Qt::LeftButton);  // Disconnect
    join("Zoe");
    EXPECT_FALSE(window.chkConnectAtStart->isChecked());
    client::ClientWindow later;
    EXPECT_FALSE(later.chkConnectAtStart->isChecked());
    later.start(client::ClientWindow::StartConnect::AsRemembered);
    testsupport::settle(100);
    EXPECT_FALSE(later.connection.isConnected());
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
}

}  // namespace
