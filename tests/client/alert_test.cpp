// The taskbar entry asks for attention when a message from someone else
// comes while the window is not active, as the notification does; unticking
// "Notifications" stops both, except for a message that names the user.
#include <gtest/gtest.h>

#include <QCheckBox>

#include "clientfixture.h"
#include "support/namedrows.h"

using testsupport::waitFor;

namespace {

using testsupport::PrintTo;

class Alert : public testsupport::ClientFixture {
protected:
    void SetUp() override {
        ClientFixture::SetUp();
        window.alert = [this](QWidget* w) { alerted.push_back(w); };
    }
    void lookAt(QWidget& w) {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // Bob says `text`; waits until the window has shown it.
    void bobSays(testsupport::LoopbackClient& bob, const QString& text) {
        bob.say("Bob", text);
        ASSERT_TRUE(waitFor([&] { return logHas("Bob: " + text); }));
    }

    std::vector<QWidget*> alerted;
    QWidget elsewhere;
};

struct Case {
    const char* name;
    bool windowActive;
    bool notificationsOn;
    const char* text;
    bool alerts;
};

class Alerts : public Alert, public ::testing::WithParamInterface<Case> {};

TEST_P(Alerts, ComeWithTheNotificationOnly) {
    const Case& c = GetParam();
    join("Zoe");
    auto bob = joined("Bob");
    window.chkNotify->setChecked(c.notificationsOn);
    lookAt(c.windowActive ? static_cast<QWidget&>(window) : elsewhere);
    bobSays(*bob, c.text);
    // Our own message coming back never alerts.
    window.txtMsg->setText("mine");
    QTest::keyClick(window.txtMsg, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return logHas("Zoe: mine"); }));

    EXPECT_EQ(alerted, c.alerts ? std::vector<QWidget*>{&window} : std::vector<QWidget*>{});
    EXPECT_EQ(notifier.notices.size(), c.alerts ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    ClientWindow, Alerts,
    ::testing::Values(Case{"Hidden", false, true, "plain words", true},
                      Case{"Active", true, true, "plain words", false},
                      Case{"NotificationsOff", false, false, "plain words", false},
                      Case{"NotificationsOffNamesMe", false, false, "zoe, look", true}),
    testsupport::RowName());

}  // namespace
