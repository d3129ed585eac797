// A client kept open all day stays out of the way: closed, it goes on in the
// tray (where the desktop has one), counting what comes; a click on a
// notification brings the window back at the message.
#include <gtest/gtest.h>

#include <QAction>
#include <QSignalSpy>
#include <QTextBlock>

#include "clientfixture.h"

using testsupport::waitFor;

namespace {

class Tray : public testsupport::ClientFixture {
protected:
    void lookAt(QWidget& w) {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    int told() const { return int(window.rtbChat->Text().count("keeps running in the tray")); }

    QWidget elsewhere;
};

TEST_F(Tray, ClosingHidesTheWindowInTheTrayAndSaysSoOnce) {
    window.trayAvailable = [] { return true; };
    join("Zoe");
    auto bob = joined("Bob");

    EXPECT_FALSE(window.close());  // refused: it hides instead
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.connection.isConnected());
    EXPECT_EQ(told(), 1);
    lookAt(elsewhere);  // as the desktop activates another window

    // Hidden, it still counts what comes, on the tray's icon too.
    bob->say("Bob", "still there?");
    ASSERT_TRUE(waitFor([&] { return window.unreadCount() == 1; }));
    EXPECT_EQ(window.tray.unread(), 1);
    EXPECT_TRUE(window.tray.icon().toolTip().contains("1 unread"))
        << window.tray.icon().toolTip().toStdString();
    ASSERT_EQ(notifier.notices.size(), 1u);

    window.tray.showAction->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(waitFor([&] { return window.unreadCount() == 0; }));
    EXPECT_EQ(window.tray.unread(), 0);

    // The second time, nothing more is said; nor at the next start.
    EXPECT_FALSE(window.close());
    EXPECT_EQ(told(), 1);
    client::ClientWindow next;
    next.trayAvailable = [] { return true; };
    next.show();
    EXPECT_FALSE(next.close());
    EXPECT_EQ(next.rtbChat->Text().count("keeps running in the tray"), 0);

    // The tray's menu disconnects, and quits for good.
    window.tray.connectAction->trigger();
    EXPECT_FALSE(window.connection.isConnected());
    QSignalSpy quit(&window, &client::ClientWindow::quitRequested);
    window.tray.quitAction->trigger();
    EXPECT_EQ(quit.count(), 1);
}

TEST_F(Tray, WithoutATrayClosingCloses) {
    window.trayAvailable = [] { return false; };
    join("Zoe");
    EXPECT_TRUE(window.close());
    EXPECT_EQ(told(), 0);
}

TEST_F(Tray, AClickOnANotificationShowsTheWindowAtTheMessage) {
    join("Zoe");
    auto bob = joined("Bob");
    lookAt(elsewhere);
    bob->say("Bob", "the one to find");
    // Enough after it that it has scrolled far out of sight.
    for (int i = 0; i < 60; ++i) bob->say("Bob", QStringLiteral("later %1").arg(i));
    ASSERT_TRUE(waitFor([&] { return logHas("later 59"); }));
    ASSERT_EQ(notifier.notices.size(), 61u);
    window.hide();  // in the tray

    notifier.click(notifier.notices[0]);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    platform::RichTextBox& log = *window.rtbChat;
    const int at = log.textCursor().position();
    EXPECT_TRUE(log.Text().mid(at, 40).contains("Bob: the one to find"))
        << log.Text().mid(at, 40).toStdString();
    EXPECT_TRUE(log.viewport()->rect().contains(log.cursorRect().center()))
        << log.cursorRect().y() << " in " << log.viewport()->height();
}

}  // namespace
