// The operator picks the addressee by clicking a user's entry in the
// console's list: the real window, real clients on loopback.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "console/clicklabel.h"
#include "console/frmmain.h"
#include "listcontrol/items/mclistbox.h"
#include "support/consoleaccess.h"
#include "support/loopbackclient.h"
#include "support/mclistboxaccess.h"
#include "support/waitfor.h"

using testsupport::LoopbackClient;
using testsupport::waitFor;

namespace {

// The chat messages a client has received.
QList<QByteArray> chatLines(LoopbackClient& c) {
    QList<QByteArray> out;
    for (const QByteArray& m : c.messages())
        if (m.startsWith("MSG")) out << m;
    return out;
}

}  // namespace

TEST(ConsoleClick, ClickedUserBecomesTheAddresseeOfTheOperatorsMessage) {
    console::frmMain window;
    window.setOpenPage([](const QUrl&) {});
    window.setEndProgram([] {});
    window.show();
    window.load(0);
    const quint16 port = inside(window).chat.sockets.LocalPort(0);
    McListBox& list = *inside(window).lstUsers;

    LoopbackClient ann(port), bob(port);
    ann.join("ann");
    ASSERT_TRUE(ann.waitForMessages(2));
    bob.join("bob");
    ASSERT_TRUE(bob.waitForMessages(2));
    // After the deferred refresh the list is sorted: ann, bob, Chat Server,
    // and the current entry is the first one, ann.
    ASSERT_TRUE(waitFor([&] { return list.ListCount() == 3 && list.List(1) == "bob"; }));
    ASSERT_EQ(list.Text(), "ann");

    const double pitch = double(list.ScaleHeight()) / inside(list).state().VisibleRows;
    QTest::mouseClick(&list, Qt::LeftButton, Qt::NoModifier, QPoint(40, int(1.5 * pitch) + 1));
    ASSERT_EQ(list.Text(), "bob");

    ASSERT_FALSE(inside(window).chkSend2All->isChecked());
    inside(window).txtMsg->setText("just for you");
    QTest::mouseClick(inside(window).cmdSend, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return chatLines(ann).size() == 1; }));
    // Every client receives it, with bob as the addressee.
    EXPECT_EQ(chatLines(ann)[0],
              "MSG\x02"
              "Chat Server\x02just for you\x02"
              "bob");
    ASSERT_TRUE(waitFor([&] { return chatLines(bob).size() == 1; }));
    EXPECT_EQ(chatLines(bob)[0], chatLines(ann)[0]);
}
