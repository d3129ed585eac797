// The console end to end: the real window on the offscreen platform, real
// clients on loopback.
#include "console/frmmain.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <memory>

#include "console/clicklabel.h"
#include "imagestrip/mcimagelist.h"
#include "listcontrol/items/mclistbox.h"
#include "platform/richtextbox.h"
#include "support/consoleaccess.h"
#include "support/consolelistsettings.h"
#include "support/loopbackclient.h"
#include "support/qtprinters.h"
#include "support/waitfor.h"

using testsupport::LoopbackClient;
using testsupport::waitFor;

namespace {

class Console : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<console::frmMain>();
        window->setOpenPage([this](const QUrl& url) { opened << url; });
        window->setEndProgram([this] { ++ended; });
        window->show();
        window->load(0);
        port = inside(*window).chat.sockets.LocalPort(0);
    }

    QString log() const { return inside(*window).rtbChat->Text(); }

    std::unique_ptr<LoopbackClient> joined(const QString& name) {
        auto c = std::make_unique<LoopbackClient>(port);
        c->join(name);
        EXPECT_TRUE(c->waitForMessages(2));
        return c;
    }

    // The chat messages a client has received, as text.
    static QList<QByteArray> chat(LoopbackClient& c) {
        QList<QByteArray> out;
        for (const QByteArray& m : c.messages())
            if (m.startsWith("MSG")) out << m;
        return out;
    }

    void type(const QString& text) { inside(*window).txtMsg->setText(text); }

    std::unique_ptr<console::frmMain> window;
    QList<QUrl> opened;
    int ended = 0;
    quint16 port = 0;
};

TEST_F(Console, StartsWithTheServersEntryAndTheStartLine) {
    EXPECT_EQ(window->size(), QSize(631, 496));
    EXPECT_EQ(window->windowTitle(), "Parlomine (Server)");
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    ASSERT_EQ(inside(*window).lstUsers->ListCount(), 1);
    EXPECT_EQ(inside(*window).lstUsers->List(0), "Chat Server");
    EXPECT_EQ(inside(*window).lstUsers->ListIcon(0), 1);
    EXPECT_TRUE(log().startsWith("> Tessaloq Server has started listening on local IP ("));
    EXPECT_EQ(inside(*window).txtMsg->maxLength(), 1024);
    EXPECT_EQ(inside(*window).lstUsers->geometry(), QRect(469, 104, 156, 356));
}

TEST_F(Console, UserListAndIconsComeFromTheSavedDesign) {
    const McListBox& list = *inside(*window).lstUsers;
    EXPECT_EQ(list.Font().family(), "Verdana");
    EXPECT_DOUBLE_EQ(list.Font().pointSizeF(), 8.25);
    testsupport::expectConsoleListSettings(list);
    EXPECT_EQ(list.Picture().size(), QSize(158, 353));
    EXPECT_EQ(inside(*window).McImageList1->ImageCount(), 2);
    EXPECT_EQ(inside(*window).McImageList1->CurrentImage(), 1);
    EXPECT_EQ(inside(*window).McImageList1->ListImages(0).size(), QSize(46, 48));
    EXPECT_EQ(inside(*window).McImageList1->ListImages(1).size(), QSize(34, 34));
}

TEST_F(Console, ClientsJoinChatAndLeaveInTheLogAndTheList) {
    auto ann = joined("ann");
    EXPECT_EQ(ann->messages().last(),
              "LST\x02"
              "Chat Server\r\nann");
    EXPECT_TRUE(log().contains("> 127.0.0.1 connected!\nann has joined the room.\n"));
    ASSERT_EQ(inside(*window).lstUsers->ListCount(), 2);
    // A user's entry shows picture 0 of the strip, the user icon; the
    // server's own shows picture 1.
    const McListBox& list = *inside(*window).lstUsers;
    ASSERT_TRUE(waitFor([&] { return users(list).contains("ann"); }));
    EXPECT_EQ(list.ListIcon(int(users(list).indexOf("ann"))), 0);
    EXPECT_EQ(list.ListIcon(int(users(list).indexOf("Chat Server"))), 1);
    ann->say("ann", "hello there");
    ASSERT_TRUE(waitFor([&] { return log().contains("ann: hello there\n"); }));
    ann->close();
    ASSERT_TRUE(waitFor([&] { return log().contains("ann has left the room.\n"); }));
    EXPECT_EQ(inside(*window).lstUsers->ListCount(), 1);
}

// Names are one user whatever their case: Bob's join takes bob's entry, and
// bob's leaving removes Bob's.
TEST_F(Console, BobJoinsAndBobLeavesWhateverTheCase) {
    auto lower = joined("bob");
    ASSERT_TRUE(waitFor([&] { return inside(*window).lstUsers->ListCount() == 2; }));
    auto upper = joined("Bob");
    // A message of Bob's is handled after everything his join brought.
    const auto roundTrip = [&](const QString& text) {
        upper->say("Bob", text);
        ASSERT_TRUE(waitFor([&] { return log().contains("Bob: " + text + "\n"); }));
    };
    roundTrip("joined");
    ASSERT_EQ(inside(*window).lstUsers->ListCount(), 2);
    EXPECT_TRUE(users(*inside(*window).lstUsers).contains("Bob"));
    EXPECT_FALSE(users(*inside(*window).lstUsers).contains("bob"));

    lower->close();
    ASSERT_TRUE(waitFor([&] { return log().contains("bob has left the room.\n"); }));
    roundTrip("still here");
    EXPECT_EQ(inside(*window).lstUsers->ListCount(), 1);
    EXPECT_EQ(inside(*window).lstUsers->List(0), "Chat Server");
}

TEST_F(Console, NameHoldingTheListsItemMarkerComesAndGoesWhole) {
    auto odd = joined("ann<%S%>1<%S%>True");
    ASSERT_EQ(inside(*window).lstUsers->ListCount(), 2);
    EXPECT_TRUE(users(*inside(*window).lstUsers).contains("ann<%s%>1<%s%>True"));
    odd->close();
    ASSERT_TRUE(waitFor([&] { return log().contains("has left the room.\n"); }));
    EXPECT_EQ(inside(*window).lstUsers->ListCount(), 1);
    EXPECT_EQ(inside(*window).lstUsers->List(0), "Chat Server");
}

// The log is the operator's view: a very long message shows cut there, and
// every client still receives it whole.
TEST_F(Console, LongMessageIsRelayedWholeAndShownCut) {
    auto ann = joined("ann");
    auto bob = joined("bob");
    const QString text(60000, u'y');
    ann->say("ann", text);
    ASSERT_TRUE(waitFor([&] { return chat(*bob).size() == 1; }, 10000));
    EXPECT_EQ(chat(*bob)[0],
              "MSG\x02"
              "ann\x02" +
                  text.toLatin1() + "\x02&All");
    // The README: "a line longer than 4000 characters shows there cut, with an
    // ellipsis (the clients still receive it whole)".
    const QString shown = "ann: " + QString(4000 - 5, u'y') + QChar(0x2026) + "\n";
    EXPECT_TRUE(log().endsWith(shown));
    EXPECT_FALSE(log().contains(QString(4000, u'y')));
}

// STX separates the fields, so a text holding one ends there for the
// server: the log shows the part before it, and the message itself goes to
// every client as it came, byte for byte.
TEST_F(Console, TextHoldingAFieldSeparatorIsRelayedAsItCame) {
    auto ann = joined("ann");
    auto bob = joined("bob");
    const QByteArray sent =
        "MSG\x02"
        "ann\x02"
        "before\x02"
        "after\x02&All";
    ann->send(sent + '\x04');
    ASSERT_TRUE(waitFor([&] { return chat(*bob).size() == 1 && chat(*ann).size() == 1; }));
    EXPECT_EQ(chat(*bob)[0], sent);
    EXPECT_EQ(chat(*ann)[0], sent);
    EXPECT_TRUE(log().contains("ann: before\n")) << log().toStdString();
    EXPECT_FALSE(log().contains("after"));
}

TEST_F(Console, OperatorWritesToTheCurrentEntryOrToAll) {
    auto ann = joined("ann");
    // Shortly after start-up the server's own entry is the current one.
    type("hi");
    QTest::mouseClick(inside(*window).cmdSend, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return chat(*ann).size() == 1; }));
    EXPECT_EQ(chat(*ann)[0],
              "MSG\x02"
              "Chat Server\x02hi\x02"
              "Chat Server");
    EXPECT_TRUE(log().contains("Chat Server: hi\n"));
    EXPECT_TRUE(inside(*window).txtMsg->text().isEmpty());

    QTest::mouseClick(inside(*window).Label1, Qt::LeftButton);
    EXPECT_TRUE(inside(*window).chkSend2All->isChecked());
    type("  to everyone");  // leading spaces are kept
    QTest::keyClick(inside(*window).txtMsg, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return chat(*ann).size() == 2; }));
    EXPECT_EQ(chat(*ann)[1],
              "MSG\x02"
              "Chat Server\x02  to everyone\x02&All");
    EXPECT_TRUE(inside(*window).txtMsg->text().isEmpty());  // Enter inserted nothing
    QTest::mouseClick(inside(*window).Label1, Qt::LeftButton);
    EXPECT_FALSE(inside(*window).chkSend2All->isChecked());
}

TEST_F(Console, MessageOfSpacesIsNotSent) {
    auto ann = joined("ann");
    type("   ");
    QTest::keyClick(inside(*window).txtMsg, Qt::Key_Return);
    EXPECT_EQ(inside(*window).txtMsg->text(), "   ");
    // A message sent after it is the first that arrives.
    type("after");
    QTest::keyClick(inside(*window).txtMsg, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !chat(*ann).isEmpty(); }));
    EXPECT_TRUE(
        chat(*ann)[0].contains("\x02"
                               "after\x02"))
        << chat(*ann)[0].toStdString();
}

// The operator's send runs to its end before the next key is handled: keys
// queued behind an Enter type into the emptied box, and each text goes out
// once, in order.
TEST_F(Console, KeysBehindASendTypeTheNextMessage) {
    auto ann = joined("ann");
    type("first");
    QLineEdit* box = inside(*window).txtMsg;
    const auto post = [&](int key, const QString& text = {}) {
        QCoreApplication::postEvent(box,
                                    new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    };
    post(Qt::Key_Return);
    for (const QChar c : QStringLiteral("second")) post(Qt::Key_A + (c.unicode() - 'a'), c);
    EXPECT_EQ(box->text(), "first");  // nothing has run yet
    ASSERT_TRUE(waitFor([&] { return chat(*ann).size() == 1 && box->text() == "second"; }));
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return chat(*ann).size() == 2; }));
    EXPECT_TRUE(
        chat(*ann)[0].contains("\x02"
                               "first\x02"));
    EXPECT_TRUE(chat(*ann)[1].contains("\x02second\x02"));
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(log().count("Chat Server: first"), 1);
}

// A client that joins and closes while the join is being handled, with a
// last message waiting between them: the window's log shows the three in
// order, and its list keeps no entry. One message is handled per pass of
// the sockets, and the close comes between two passes.
TEST_F(Console, ClientGoneWhileItsJoinIsHandledLeavesNoEntry) {
    auto watcher = joined("watcher");
    auto ann = std::make_unique<LoopbackClient>(port);
    ASSERT_TRUE(waitFor([&] { return log().count("connected!") == 2; }));
    auto& chatService = inside(*window).chat;
    chatService.server.setPassBudget(1, std::chrono::microseconds{0});
    bool closed = false;
    chatService.sockets.setPassProbe([&] {
        if (closed || !log().contains("ann has joined the room.")) return;
        closed = true;
        ann->close();
    });
    ann->send(
        "CON\x02"
        "ann\x04MSG\x02"
        "ann\x02hi\x02&All\x04");
    ASSERT_TRUE(waitFor([&] { return log().contains("ann has left the room.\n"); }));
    chatService.sockets.setPassProbe({});
    EXPECT_TRUE(log().contains("ann has joined the room.\nann: hi\nann has left the room.\n"))
        << log().toStdString();
    EXPECT_EQ(inside(*window).lstUsers->ListCount(), 2);
    EXPECT_FALSE(users(*inside(*window).lstUsers).contains("ann", Qt::CaseInsensitive));
    EXPECT_TRUE(waitFor([&] {
        return watcher->messages().contains(
            "LEA\x02"
            "ann");
    }));
}

// Every way of closing, with what the clients see of it: chrome_test.cpp.

TEST_F(Console, PortInUseIsExplainedInTheLogAndTheWindowStays) {
    console::frmMain second;
    second.setOpenPage([](const QUrl&) {});
    second.setEndProgram([] {});
    second.show();
    second.load(port);  // the first console holds it
    EXPECT_TRUE(inside(second).rtbChat->Text().contains(
        QString("> The server cannot listen on port %1").arg(port)));
    EXPECT_TRUE(second.isVisible());
    EXPECT_EQ(inside(second).lstUsers->List(0), "Chat Server");

    // An operator may never look at the log: a message box says it too,
    // without holding up the window, and the chip claims no port.
    auto* box = second.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    EXPECT_TRUE(box->text().contains(QString("cannot listen on TCP port %1").arg(port)))
        << box->text().toStdString();
    EXPECT_EQ(inside(second).lblPort->text(), "not listening");
}

TEST_F(Console, SkinShowsThePortListenedOn) {
    // The fixture asked for any free port: the chip shows the one it got.
    ASSERT_NE(port, 6677);
    QLabel* chip = inside(*window).lblPort;
    EXPECT_EQ(chip->text(), QString("TCP port %1").arg(port));
    EXPECT_TRUE(chip->isVisible());
    // Inside the window, under the title buttons, where the skin's chip is.
    EXPECT_TRUE(window->rect().contains(chip->geometry()));
    EXPECT_LT(chip->geometry().top(), inside(*window).rtbChat->geometry().top());
}

// The artwork leaves the chip empty: no port is baked into the picture. The
// chip is a translucent rounded box on the title band, so without text each
// of its rows is close to one colour from end to end.
TEST(ConsoleSkin, ChipCarriesNoTextOfItsOwn) {
    const QImage skin = QImage(":/art/skin.png").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(skin.isNull());
    const QRect inner(543 + 8, 34 + 3, 72 - 16, 16 - 6);
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        const QColor first = skin.pixelColor(inner.left(), y);
        for (int x = inner.left(); x <= inner.right(); ++x) {
            const QColor c = skin.pixelColor(x, y);
            ASSERT_LE(std::abs(c.red() - first.red()) + std::abs(c.green() - first.green()) +
                          std::abs(c.blue() - first.blue()),
                      12)
                << "text at " << x << "," << y;
        }
    }
}

// The console with its flash counted: the window's alert itself shows on
// no offscreen screen, so what is checked is when the console asks for it.
class FlashCountingConsole : public console::frmMain {
public:
    int flashes = 0;

private:
    void FlashWindow() override { ++flashes; }
};

TEST(ConsoleFlash, MessageWhileMinimisedFlashesTheWindowAndNotOtherwise) {
    FlashCountingConsole window;
    window.setOpenPage([](const QUrl&) {});
    window.setEndProgram([] {});
    window.show();
    window.load(0);
    LoopbackClient ann(inside(window).chat.sockets.LocalPort(0));
    ann.join("ann");
    ASSERT_TRUE(ann.waitForMessages(2));
    const auto said = [&](int count) {
        return waitFor([&] { return inside(window).rtbChat->Text().count("ann: ") == count; });
    };

    ann.say("ann", "seen");
    ASSERT_TRUE(said(1));
    EXPECT_EQ(window.flashes, 0);

    window.showMinimized();
    ann.say("ann", "while away");
    ASSERT_TRUE(said(2));
    EXPECT_EQ(window.flashes, 1);
    ann.say("ann", "again");
    ASSERT_TRUE(said(3));
    EXPECT_EQ(window.flashes, 2);
    // The operator's own message calls nobody.
    inside(window).txtMsg->setText("mine");
    window.SendOperatorMessage();
    ASSERT_TRUE(waitFor([&] { return inside(window).rtbChat->Text().contains("mine"); }));
    EXPECT_EQ(window.flashes, 2);

    window.showNormal();
    ann.say("ann", "back");
    ASSERT_TRUE(said(4));
    EXPECT_EQ(window.flashes, 2);
}

}  // namespace

// TODO currently untested: the window's alert itself (QApplication::alert),
// which no offscreen screen shows; the flash test checks when it is asked for.
