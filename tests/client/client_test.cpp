// The chat client against the real chat server on loopback: joining, the user
// list, the log's colours, addressing a user, and losing the server.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "client/clientwindow.h"
#include "console/chatlog.h"
#include "listcontrol/items/mclistbox.h"
#include "platform/richtextbox.h"
#include "platform/textcodec.h"
#include "server/protocol.h"
#include "support/freeport.h"
#include "support/serverfixture.h"
#include "support/textruns.h"

using testsupport::LoopbackClient;
using testsupport::TextRun;
using testsupport::textRuns;
using testsupport::waitFor;

namespace {

class ClientWindow : public testsupport::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        window.show();
    }

    // Joins `name` through the window's own fields and the Connect button.
    void join(const QString& name) {
        window.txtPort->setValue(port);
        window.txtName->setText(name);
        QTest::mouseClick(window.cmdConnect, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return users().contains(name); }));
    }
    // The list's entries, in the list's order.
    QStringList users() const {
        QStringList names;
        for (int i = 0; i < window.lstUsers->ListCount(); ++i) names << window.lstUsers->List(i);
        return names;
    }
    int iconOf(const QString& name) const {
        return window.lstUsers->ListIcon(int(users().indexOf(name)));
    }
    bool logHas(const QString& text) const { return window.rtbChat->Text().contains(text); }
    // The runs of the log's last line that holds `text`.
    std::vector<TextRun> lineWith(const QString& text) {
        window.rtbChat->Flush();
        const std::vector<TextRun> runs = textRuns(*window.rtbChat->document());
        int line = -1;
        for (const TextRun& run : runs)
            if (run.text.contains(text)) line = run.line;
        std::vector<TextRun> out;
        for (const TextRun& run : runs)
            if (run.line == line) out.push_back(run);
        return out;
    }
    // The chat messages a loopback client has received.
    static QList<QByteArray> chat(LoopbackClient& c) {
        QList<QByteArray> out;
        for (const QByteArray& m : c.messages())
            if (m.startsWith("MSG")) out << m;
        return out;
    }

    client::ClientWindow window;
};

TEST_F(ClientWindow, UserListFollowsLstEntAndLeaWithTheConsoleIcons) {
    join("Ann");
    EXPECT_TRUE(waitFor([&] { return users().size() == 2; }));
    EXPECT_EQ(iconOf("Chat Server"), 1);  // the server's icon
    EXPECT_EQ(iconOf("Ann"), 0);          // a user's icon

    auto bob = joined("Bob");
    ASSERT_TRUE(waitFor([&] { return users().contains("Bob"); }));
    EXPECT_EQ(iconOf("Bob"), 0);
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
    const std::vector<TextRun> expected{
        {"Bob: ", "Tahoma", 9, true, false, false, kLogMaroon, 0},
        {"hi there", "Tahoma", 9, false, false, false, kLogBlack, 0},
    };
    std::vector<TextRun> got = lineWith("hi there");
    for (TextRun& run : got) run.line = 0;
    EXPECT_EQ(got, expected);

    // The operator's messages carry the server's name, in navy.
    service.server.Broadcast(server::BuildMessage("MSG", {"Chat Server", "welcome", "&All"}));
    ASSERT_TRUE(waitFor([&] { return logHas("Chat Server: welcome"); }));
    EXPECT_EQ(lineWith("welcome").at(0).colour, kLogNavy);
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
    McListBox& list = *window.lstUsers;
    ASSERT_TRUE(waitFor([&] { return users().size() == 3; }));
    ASSERT_TRUE(window.chkSend2All->isChecked());
    EXPECT_EQ(window.addressee(), "&All");

    // The deferred refresh sorts the list before Bob's row is found.
    ASSERT_TRUE(waitFor([&] { return users() == QStringList({"Ann", "Bob", "Chat Server"}); }));
    const int row = int(users().indexOf("Bob"));
    const double pitch = double(list.ScaleHeight()) / list.state().VisibleRows;
    QTest::mouseClick(&list, Qt::LeftButton, Qt::NoModifier,
                      QPoint(40, int((row + 0.5) * pitch) + 1));
    ASSERT_EQ(list.Text(), "Bob");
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

TEST_F(ClientWindow, RefusedConnectionSaysSoAndReconnectTriesAgain) {
    const quint16 closed = testsupport::freeLoopbackPort();
    window.txtPort->setValue(closed);
    window.txtName->setText("Ann");
    QTest::mouseClick(window.cmdConnect, Qt::LeftButton);
    const QString line = QStringLiteral("> Cannot connect to 127.0.0.1:%1: ").arg(closed);
    ASSERT_TRUE(waitFor([&] { return logHas(line); }));
    EXPECT_EQ(lineWith(line).at(0).colour, kLogMaroon);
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

TEST_F(ClientWindow, LostConnectionSaysSoEmptiesTheListAndReconnectJoinsAgain) {
    join("Ann");
    service.server.CloseAllSockets();
    const QString line = QStringLiteral("> The connection to 127.0.0.1:%1 was lost").arg(port);
    ASSERT_TRUE(waitFor([&] { return logHas(line); }));
    EXPECT_EQ(lineWith(line).at(0).colour, kLogMaroon);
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
    EXPECT_EQ(lineWith(line).at(0).colour, kLogGrey);
    EXPECT_EQ(window.lstUsers->ListCount(), 0);
    EXPECT_EQ(window.cmdConnect->text(), "Connect");
    EXPECT_TRUE(waitFor([&] { return console.log.contains("Ann has left the room."); }));

    QTest::mouseClick(window.cmdReconnect, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return users().contains("Ann"); }));
}

TEST_F(ClientWindow, ServerSendingEndlesslyWithoutATerminatorIsDropped) {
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
