// The addressee is a user's name, not a row of the list: the list sorts
// itself again whenever someone comes or goes, and the next message must
// still go to the one the user picked, or to everyone once they have left.
#include <gtest/gtest.h>

#include <QLabel>

#include "clientfixture.h"
#include "support/namedrows.h"

using testsupport::waitFor;

namespace {

using testsupport::PrintTo;

enum class Change { AaronJoins, AnnLeaves, BobLeaves };

struct Case {
    const char* name;
    Change change;
    const char* addressee;  // addressee() afterwards
    const char* label;      // what the label under the message box says
    bool backToEveryone;    // a log line says the messages go to everyone again
};

class Addressee : public testsupport::ClientFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(Addressee, FollowsThePickedNameThroughChangesOfTheList) {
    const Case& c = GetParam();
    join("Zoe");
    auto ann = joined("Ann");
    auto bob = joined("Bob");
    ASSERT_TRUE(waitFor([&] { return users().contains("Ann") && users().contains("Bob"); }));
    clickUser("Bob");
    ASSERT_EQ(window.addressee(), "Bob");
    ASSERT_EQ(window.lblTo->text(), "To Bob (everyone sees it)");

    std::unique_ptr<testsupport::LoopbackClient> aaron;
    switch (c.change) {
        case Change::AaronJoins:
            aaron = joined("Aaron");  // sorts above everyone: every row moves down
            ASSERT_TRUE(waitFor([&] { return users().contains("Aaron"); }));
            break;
        case Change::AnnLeaves:
            ann->close();
            ASSERT_TRUE(waitFor([&] { return !users().contains("Ann"); }));
            break;
        case Change::BobLeaves:
            bob->close();
            ASSERT_TRUE(waitFor([&] { return !users().contains("Bob"); }));
            break;
    }
    ASSERT_TRUE(waitFor([&] { return listSorted(); }));  // the list's deferred refresh

    EXPECT_EQ(window.addressee(), QString(c.addressee));
    EXPECT_EQ(window.lblTo->text(), QString(c.label));
    EXPECT_EQ(logHas("> Bob has left: messages go to everyone again."), c.backToEveryone);
    if (!c.backToEveryone) {
        // The list's highlight stays on the one who will receive it.
        EXPECT_EQ(window.lstUsers->Text(), "Bob");
    }

    // What goes out says so too: everyone sees it relayed with its addressee.
    window.txtMsg->setText("hello");
    QTest::keyClick(window.txtMsg, Qt::Key_Return);
    const QString relayed = c.backToEveryone ? QStringLiteral("Zoe: hello")
                                             : "Zoe: (to " + QString(c.addressee) + ") hello";
    EXPECT_TRUE(waitFor([&] { return logHas(relayed); })) << relayed.toStdString();
}

INSTANTIATE_TEST_SUITE_P(ClientWindow, Addressee,
                         ::testing::Values(Case{"AaronJoins", Change::AaronJoins, "Bob",
                                                "To Bob (everyone sees it)", false},
                                           Case{"AnnLeaves", Change::AnnLeaves, "Bob",
                                                "To Bob (everyone sees it)", false},
                                           Case{"BobLeaves", Change::BobLeaves, "&All",
                                                "To everyone", true}),
                         testsupport::RowName());

using AddresseeAndSendToAll = testsupport::ClientFixture;

// "Send to all" ticked and unticked again addresses the one picked before; the
// list must show that one, not whoever has come to sit in their row.
TEST_F(AddresseeAndSendToAll, TheHighlightIsTheAddresseeWhenSendToAllIsUnticked) {
    join("Zoe");
    auto bob = joined("Bob");
    auto carl = joined("Carl");
    ASSERT_TRUE(waitFor([&] { return users().contains("Bob") && users().contains("Carl"); }));
    clickUser("Carl");
    ASSERT_EQ(window.addressee(), "Carl");

    window.chkSend2All->setChecked(true);
    EXPECT_EQ(window.lblTo->text(), "To everyone");
    auto aaron = joined("Aaron");  // sorts above everyone: every row moves down
    ASSERT_TRUE(waitFor([&] { return users().contains("Aaron"); }));
    ASSERT_TRUE(waitFor([&] { return listSorted(); }));  // the list's deferred refresh

    window.chkSend2All->setChecked(false);
    EXPECT_EQ(window.addressee(), "Carl");
    EXPECT_EQ(window.lblTo->text(), "To Carl (everyone sees it)");
    EXPECT_EQ(window.lstUsers->Text(), "Carl");

    // Another re-sort while it is unticked keeps the highlight on Carl too.
    auto abel = joined("Abel");
    ASSERT_TRUE(waitFor([&] { return users().contains("Abel") && listSorted(); }));
    EXPECT_EQ(window.lstUsers->Text(), "Carl");
}

}  // namespace
