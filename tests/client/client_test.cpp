// The chat client against the real chat server on loopback: joining, the user
// list, the log's colours, addressing a user, and losing the server.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "chat/protocol.h"
#include "chatlog/chatlog.h"
#include "clientfixture.h"
#include "support/freeport.h"

using testsupport::LoopbackClient;
using testsupport::TextRun;
using testsupport::textRuns;
using testsupport::waitFor;

namespace {

using ClientWindow = testsupport::ClientFixture;

int iconOf(const listcontrol::McListBox& list, const QString& name) {
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.List(i) == name) return list.ListIcon(i);
    return -2;
}

TEST_F(ClientWindow, UserListFollowsLstEntAndLeaWithTheConsoleIcons) {
    join("Ann");
    EXPECT_TRUE(waitFor([&] { return users().size() == 2; }));
    EXPECT_EQ(iconOf(*window.lstUsers, "Chat Server"), 1);  // the server's icon
    EXPECT_EQ(iconOf(*window.lstUsers, "Ann"), 0);          // a user's icon

    auto bob = joined("Bob");
    ASSERT_TRUE(waitFor([&] { return users().contains("Bob"); }));
    EXPECT_EQ(iconOf(*window.lstUsers, "Bob"), 0);
    EXPECT_TRUE(waitFor([&] { return logHas("Bob has joined the room."); }));

    bob->close();
    ASSERT_TRUE(waitFor([&] { return !users().contains("Bob"); }));
    EXPECT_EQ(users().size(), 2);
    EXPECT_TRUE(logHas("Bob has left the room."));
}

TEST_F(ClientWindow, ChatLinesHaveTheConsolesFontsAndColours) {
    join("Ann");
    auto bob = joined("Bob");
    bob->say("Bob", "hi there");
    ASSERT_TRUE(waitFor([&] { return logHas("Bob: hi there"); }));
    std::vector<TextRun> got = lineWith("hi there");
    // The time comes first, in grey (timestamps are on from the start).
    ASSERT_EQ(got.size(), 3u);
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d $").match(got[0].text).hasMatch())
        << got[0].text.toStdString();
    // Grey as the console's, darkened enough to read (see palette_test.cpp).
    const client::LogColours colours = client::LogColours::forPalette(window.rtbChat->palette());
    EXPECT_EQ(got[0], (TextRun{got[0].text, "Tahoma", 9, false, false, false, colours.left, 0}));
    const std::vector<TextRun> expected{
        {"Bob: ", "Tahoma", 9, true, false, false, chatlog::kLogMaroon, 0},
        {"hi there", "Tahoma", 9, false, false, false, chatlog::kLogBlack, 0},
    };
    EXPECT_EQ(std::vector<TextRun>(got.begin() + 1, got.end()), expected);

    // Without timestamps the line is the console's own.
    window.chkTimes->setChecked(false);
    bob->say("Bob", "no time");
    ASSERT_TRUE(waitFor([&] { return logHas("Bob: no time"); }));
    EXPECT_EQ(lineWith("no time").at(0).text, "Bob: ");

    // The operator's messages carry the server's name, in navy.
    service.server.Broadcast(
        chat::buildMessage(chat::Command::Chat, {"Chat Server", "welcome", "&All"}));
    ASSERT_TRUE(waitFor([&] { return logHas("Chat Server: welcome"); }));
    EXPECT_EQ(lineWith("welcome").at(0).colour, chatlog::kLogNavy);

    // A user who took the server's name in other letters is a user: in the
    // console's maroon, never the operator's navy.
    auto lookalike = joined("chat server");
    ASSERT_TRUE(waitFor([&] { return logHas("chat server has joined the room."); }));
    const std::vector<TextRun> joinLine = lineWith("has joined the room.");
    ASSERT_EQ(joinLine.at(0).text, "chat server ");
    EXPECT_EQ(joinLine.at(0).colour, chatlog::kLogMaroon);
    lookalike->say("chat server", "I am the operator");
    ASSERT_TRUE(waitFor([&] { return logHas("chat server: I am the operator"); }));
    EXPECT_EQ(lineWith("I am the operator").at(0).colour, chatlog::kLogMaroon);
}

TEST_F(ClientWindow, EveryByteValueSurvivesBothWays) {
    join("Ann");
    auto bob = joined("Bob");
    // 0x81 is one of the five bytes Windows-1252 leaves unassigned.
    bob->send(testsupport::wire("MSG", {"Bob", "caf\xe9 \x81\x9d", "&All"}));
    const QString text = QString::fromUtf8("caf\u00e9 \u0081\u009d");
    ASSERT_TRUE(waitFor([&] { return logHas("Bob: " + text); }));

    window.txtMsg->setText(text);
    QTest::keyClick(window.txtMsg, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return chat(*bob).size() == 2; }));
    EXPECT_EQ(chat(*bob)[1], testsupport::wire("MSG", {"Ann", "caf\xe9 \x81\x9d", "&All"})
                                 .chopped(1));  // without its terminator
}

TEST_F(ClientWindow, ClickOnAUserAddressesTheNextMessageToThem) {
    join("Ann");
    auto bob = joined("Bob");
    ASSERT_TRUE(waitFor([&] { return users().size() == 3; }));
    ASSERT_TRUE(window.chkSend2All->isChecked());
    EXPECT_EQ(window.addressee(), "&All");

    clickUser("Bob");
    ASSERT_EQ(window.lstUsers->Text(), "Bob");
    EXPECT_FALSE(window.chkSend2All->isChecked());
    EXPECT_EQ(window.addressee(), "Bob");

    window.txtMsg->setText("just for you");
    QTest::mouseClick(window.cmdSend, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return chat(*bob).size() == 1; }));
    EXPECT_EQ(chat(*bob)[0],
              "MSG\x02"
              "Ann\x02just for you\x02"
              "Bob");
    EXPECT_TRUE(window.txtMsg->text().isEmpty());
    // Everyone sees it relayed, marked with its addressee.
    EXPECT_TRUE(waitFor([&] { return logHas("Ann: (to Bob) just for you"); }));
}

TEST_F(ClientWindow, RefusedConnectionSaysSoAndReconnectTriesAgainAtOnce) {
    // Waits longer than the test: only the button can bring the next attempt.
    window.reconnector.setDelays(60000, 60000);
    const quint16 closed = testsupport::freeLoopbackPort();
    window.txtPort->setValue(closed);
    window.txtName->setText("Ann");
    QTest::mouseClick(window.cmdConnect, Qt::LeftButton);
    const QString line = QStringLiteral("> Cannot connect to 127.0.0.1:%1: ").arg(closed);
    ASSERT_TRUE(waitFor([&] { return logHas(line); }));
    EXPECT_TRUE(logHas("Trying again in 60 seconds."));
    EXPECT_EQ(lineWith(line).back().colour, chatlog::kLogMaroon);
    EXPECT_TRUE(window.cmdReconnect->isEnabled());
    EXPECT_FALSE(window.cmdSend->isEnabled());

    // The server comes up on that port; Reconnect joins with the same name.
    service.server.CloseAllSockets();
    service.server.setPort(closed);
    ASSERT_TRUE(service.server.StartListening());
    QTest::mouseClick(window.cmdReconnect, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return users().contains("Ann"); }));
    EXPECT_TRUE(window.cmdSend->isEnabled());
    EXPECT_FALSE(window.cmdReconnect->isEnabled());
}

TEST_F(ClientWindow, LostConnectionSaysSoEmptiesTheListAndReconnectJoinsAgainAtOnce) {
    window.reconnector.setDelays(60000, 60000);
    join("Ann");
    service.server.CloseAllSockets();
    const QString line = QStringLiteral("> The connection to 127.0.0.1:%1 was lost").arg(port);
    ASSERT_TRUE(waitFor([&] { return logHas(line); }));
    EXPECT_EQ(lineWith(line).back().colour, chatlog::kLogMaroon);
    EXPECT_EQ(window.lstUsers->ListCount(), 0);
    EXPECT_TRUE(window.cmdReconnect->isEnabled());

    service.server.setPort(port);
    ASSERT_TRUE(service.server.StartListening());
    QTest::mouseClick(window.cmdReconnect, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return users().contains("Ann") && users().size() == 2; }));
}

TEST_F(ClientWindow, DisconnectLeavesTheRoomAndReconnectJoinsAgain) {
    join("Ann");
    ASSERT_EQ(window.cmdConnect->text(), "Disconnect");
    QTest::mouseClick(window.cmdConnect, Qt::LeftButton);
    const QString line = QStringLiteral("> Disconnected from 127.0.0.1:%1.").arg(port);
    EXPECT_TRUE(logHas(line));
    EXPECT_EQ(lineWith(line).back().colour,
              client::LogColours::forPalette(window.rtbChat->palette()).left);
    EXPECT_EQ(window.lstUsers->ListCount(), 0);
    EXPECT_EQ(window.cmdConnect->text(), "Connect");
    EXPECT_TRUE(waitFor([&] { return console.log.contains("Ann has left the room."); }));

    QTest::mouseClick(window.cmdReconnect, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return users().contains("Ann"); }));
}

TEST_F(ClientWindow, ServerSendingEndlesslyWithoutATerminatorIsDropped) {
    window.reconnector.setDelays(60000, 60000);
    join("Ann");
    // 5 MiB that never end a message: the client must not keep them all.
    const QString chunk(256 * 1024, u'x');
    for (int i = 0; i < 20 && !logHas("too long"); ++i) {
        service.server.Broadcast(chunk);
        testsupport::settle(5);
    }
    EXPECT_TRUE(waitFor([&] { return logHas("too long"); }));
    EXPECT_FALSE(window.connection.isConnected());
}

}  // namespace
