// Tab in the message box completes the name being written from the users
// present: one match completes it, several take turns on further Tabs.
#include <gtest/gtest.h>

#include <QApplication>

#include "clientfixture.h"
#include "support/namedrows.h"

using testsupport::waitFor;

namespace {

using testsupport::PrintTo;

struct Case {
    const char* name;
    const char* text;
    int cursor;
    const char* afterTab;
    const char* afterSecondTab;
};

class Completion : public testsupport::ClientFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(Completion, TabCompletesTheNameAtTheCursor) {
    const Case& c = GetParam();
    join("Zoe");
    auto ann = joined("Ann");
    auto bob = joined("Bob");
    auto bernd = joined("Bernd");
    ASSERT_TRUE(waitFor([&] { return users().size() == 5; }));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    window.txtMsg->setFocus();
    window.txtMsg->setText(QString::fromUtf8(c.text));
    window.txtMsg->setCursorPosition(c.cursor);
    QTest::keyClick(window.txtMsg, Qt::Key_Tab);
    EXPECT_EQ(window.txtMsg->text(), QString::fromUtf8(c.afterTab));
    const bool completed = QString::fromUtf8(c.afterTab) != QString::fromUtf8(c.text);
    // Nothing to complete: Tab moves on as it does everywhere.
    EXPECT_EQ(QApplication::focusWidget() == window.txtMsg, completed);
    if (!completed) return;
    QTest::keyClick(window.txtMsg, Qt::Key_Tab);
    EXPECT_EQ(window.txtMsg->text(), QString::fromUtf8(c.afterSecondTab));
}

INSTANTIATE_TEST_SUITE_P(
    ClientWindow, Completion,
    ::testing::Values(
        // At the start of the line a name is an address: "Name: ".
        Case{"OneMatchAtTheStart", "an", 2, "Ann: ", "Ann: "},
        Case{"SeveralMatchesTakeTurns", "b", 1, "Bernd: ", "Bob: "},
        Case{"InsideTheLine", "ask bo", 6, "ask Bob ", "ask Bob "},
        Case{"BeforeMoreText", "ask BO now", 6, "ask Bob now", "ask Bob now"},
        Case{"NameWithASpace", "hi ch", 5, "hi Chat Server ", "hi Chat Server "},
        Case{"NotMyOwnName", "zo", 2, "zo", ""}, Case{"NoSuchName", "hi xy", 5, "hi xy", ""},
        Case{"NoWordBeforeTheCursor", "hi ", 3, "hi ", ""}),
    testsupport::RowName());

}  // namespace
