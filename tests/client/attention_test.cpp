// A message from someone else while the user is not looking: notified (and
// urgent when it is meant for the user), counted in the title, marked in the
// log; never for the user's own messages coming back.
#include <gtest/gtest.h>

#include <QCheckBox>

#include "client/clientlog.h"
#include "clientfixture.h"
#include "support/namedrows.h"

using testsupport::waitFor;

namespace {

using testsupport::PrintTo;

// Runs a table of arrivals through one parameterised test: the window joins as Zoe, either it or
// another widget is made active, one sender speaks, and the notices, title, unread count, marker
// and log style are compared with the row. A second test keeps one window through several spells
// of looking and looking away, which the rows cannot cover because each starts with a fresh
// fixture. Both settle activation before the message under test is sent, since that decides
// whether it counts as unread.
enum class From { Bob, Me, Namesake };

// The unread count, title and marker have no column here: the test derives them from windowActive
// and from.
struct Case {
    const char* name;
    bool windowActive;
    bool notificationsOn;
    From from;
    const char* text;
    // Not used when the sender is the window itself, which sends to its own current addressee.
    const char* to;
    // expected
    bool notified;
    // Compared only when a notice is expected, so false in a row without one proves nothing.
    bool urgent;
    bool highlighted;
};

class Attention : public testsupport::ClientFixture {
protected:
    void SetUp() override {
        ClientFixture::SetUp();
        elsewhere.setWindowTitle("another program");
        elsewhere.resize(100, 100);
    }
    void lookAt(QWidget& w) {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // Judges the first run holding the text in the last log line that has it, and wants both bold
    // and the mention colour. The text must lie within a single run; if none holds it, the answer
    // is false.
    bool highlighted(const QString& text) {
        for (const testsupport::TextRun& run : lineWith(text))
            if (run.text.contains(text)) return run.bold && run.colour == client::kLogMention;
        return false;
    }
    // Counts the marker's wording in the whole log, so no test message may contain that phrase.
    int markers() const { return int(window.rtbChat->Text().count("new messages")); }

    QWidget elsewhere;
};

class Arrivals : public Attention, public ::testing::WithParamInterface<Case> {};

TEST_P(Arrivals, AskForAttentionAsTheyShould) {
    const Case& c = GetParam();
    join("Zoe");
    auto bob = joined("Bob");
    // Declared outside the condition so that the second Zoe stays connected until the test ends.
    std::unique_ptr<testsupport::LoopbackClient> namesake;
    if (c.from == From::Namesake) namesake = joined("Zoe");
    window.chkNotify->setChecked(c.notificationsOn);
    lookAt(c.windowActive ? static_cast<QWidget&>(window) : elsewhere);

    switch (c.from) {
        case From::Bob:
            bob->say("Bob", c.text, c.to);
            break;
        case From::Namesake:
            namesake->say("Zoe", c.text, c.to);
            break;
        case From::Me:
            window.txtMsg->setText(c.text);
            window.sendMessage();
            break;
    }
    // The checks below include absences, such as no notice, which mean something only once the
    // message has reached the log.
    ASSERT_TRUE(waitFor([&] { return logHas(c.text); }));

    // Stops the test on a mismatch, as notices[0] below needs an entry to exist.
    ASSERT_EQ(notifier.notices.size(), c.notified ? 1u : 0u);
    if (c.notified) {
        EXPECT_EQ(notifier.notices[0].text, c.text);
        EXPECT_EQ(notifier.notices[0].urgent, c.urgent);
    }
    // The notification setting plays no part: the NotificationsOff row expects no notice, yet a
    // title of "(1) Parlomine Client" and one marker.
    const bool counted = !c.windowActive && c.from != From::Me;
    EXPECT_EQ(window.unreadCount(), counted ? 1 : 0);
    EXPECT_EQ(window.windowTitle(), counted ? "(1) Parlomine Client" : "Parlomine Client");
    EXPECT_EQ(markers(), counted ? 1 : 0);
    EXPECT_EQ(highlighted(c.text), c.highlighted);
}

// Names match in any letter case ("ask zoe") but only as whole words ("Zoey" does not count). An
// active window suppresses the notice, not the highlight.
INSTANTIATE_TEST_SUITE_P(
    ClientWindow, Arrivals,
    ::testing::Values(
        Case{"WindowActive", true, true, From::Bob, "plain words", "&All", false, false, false},
        Case{"WindowActiveMentionsMe", true, true, From::Bob, "ask zoe", "&All", false, false,
             true},
        Case{"Hidden", false, true, From::Bob, "plain words", "&All", true, false, false},
        Case{"HiddenSenderIsMe", false, true, From::Me, "my words, Zoe", "&All", false, false,
             false},
        Case{"HiddenNamesakeOfMe", false, true, From::Namesake, "other Zoe here", "&All", true,
             true, true},
        Case{"HiddenMentionsMe", false, true, From::Bob, "lunch, Zoe?", "&All", true, true, true},
        Case{"HiddenAddressedToMe", false, true, From::Bob, "psst", "Zoe", true, true, true},
        Case{"HiddenNameInsideAWord", false, true, From::Bob, "Zoey is here", "&All", true, false,
             false},
        Case{"NotificationsOff", false, false, From::Bob, "plain words", "&All", false, false,
             false},
        Case{"NotificationsOffMentionsMe", false, false, From::Bob, "@zoe look", "&All", true, true,
             true}),
    testsupport::RowName());

TEST_F(Attention, LookingAgainClearsTheCountAndTheNextSpellAwayMovesTheMarker) {
    join("Zoe");
    auto bob = joined("Bob");
    bob->say("Bob", "seen");
    // Must be in the log before the window loses activation, so that it lands above the marker and
    // stays out of the count of 2.
    ASSERT_TRUE(waitFor([&] { return logHas("Bob: seen"); }));
    lookAt(elsewhere);
    bob->say("Bob", "one");
    bob->say("Bob", "two");
    // Waiting for the second message is enough, as both come in order over Bob's one connection.
    ASSERT_TRUE(waitFor([&] { return logHas("Bob: two"); }));
    EXPECT_EQ(window.windowTitle(), "(2) Parlomine Client");
    // One marker, between what was read and what was not.
    const QString log = window.rtbChat->Text();
    EXPECT_EQ(markers(), 1);
    EXPECT_LT(log.indexOf("Bob: seen"), log.indexOf("new messages"));
    EXPECT_LT(log.indexOf("new messages"), log.indexOf("Bob: one"));

    lookAt(window);
    EXPECT_EQ(window.windowTitle(), "Parlomine Client");
    EXPECT_EQ(window.unreadCount(), 0);

    lookAt(elsewhere);
    bob->say("Bob", "three");
    ASSERT_TRUE(waitFor([&] { return logHas("Bob: three"); }));
    EXPECT_EQ(window.windowTitle(), "(1) Parlomine Client");
    // Still one marker: moved from above "one" to above "three".
    const QString after = window.rtbChat->Text();
    EXPECT_EQ(markers(), 1);
    EXPECT_LT(after.indexOf("Bob: two"), after.indexOf("new messages"));
    EXPECT_LT(after.indexOf("new messages"), after.indexOf("Bob: three"));
    // Its line went with it: nothing is left where it stood.
    EXPECT_TRUE(after.contains("Bob: two\n---------- new messages ----------\n"))
        << after.toStdString();
    EXPECT_FALSE(after.contains("\n\n")) << after.toStdString();

    // Many spells later, still one.
    for (int spell = 0; spell < 5; ++spell) {
        lookAt(window);
        lookAt(elsewhere);
        bob->say("Bob", QStringLiteral("spell %1").arg(spell));
        ASSERT_TRUE(waitFor([&] { return logHas(QStringLiteral("spell %1").arg(spell)); }));
    }
    EXPECT_EQ(markers(), 1);
    // Lines are joined by single newlines, so three lines hold two. This catches a line count that
    // drifts from the text as markers are removed and added.
    EXPECT_EQ(window.rtbChat->Text().count('\n'), window.rtbChat->lineCount() - 1);
    // By the last pass "spell 3" has been read, so the marker stands below it, ahead of "spell 4".
    EXPECT_LT(window.rtbChat->Text().indexOf("spell 3"),
              window.rtbChat->Text().indexOf("new messages"));
}

}  // namespace
