// A press on the console's user list is handled in one go: a join that is
// waiting in the server's socket when the operator presses changes nothing
// the press's handlers see, and is handled once after them. The real window,
// a real client on loopback.
#include <gtest/gtest.h>

#include <QTest>

#include "console/frmmain.h"
#include "listcontrol/items/mclistbox.h"
#include "platform/richtextbox.h"
#include "support/consoleaccess.h"
#include "support/loopbackclient.h"
#include "support/mclistboxaccess.h"
#include "support/qtprinters.h"
#include "support/waitfor.h"

using testsupport::LoopbackClient;
using testsupport::waitFor;

namespace {

TEST(ListPress, JoinWaitingDuringAPressIsHandledAfterItOnce) {
    console::frmMain window;
    window.setOpenPage([](const QUrl&) {});
    window.setEndProgram([] {});
    window.show();
    window.load(0);
    McListBox& list = *inside(window).lstUsers;
    const auto log = [&] { return inside(window).rtbChat->Text(); };

    LoopbackClient ann(inside(window).chat.sockets.LocalPort(0));
    ASSERT_TRUE(waitFor([&] { return log().contains("connected!"); }));
    ASSERT_TRUE(waitFor([&] { return list.ListCount() == 1 && list.List(0) == "Chat Server"; }));

    // What the press's handlers see: the item under the press, how many
    // items there are, and whether the join was logged.
    QStringList seen;
    const auto look = [&](const char* event) {
        seen << QStringLiteral("%1 %2 of %3%4")
                    .arg(event, list.Text())
                    .arg(list.ListCount())
                    .arg(log().contains("ann has joined") ? ", ann joined" : "");
    };
    QObject::connect(&list, &McListBox::SelChange, &list, [&] { look("SelChange"); });
    QObject::connect(&list, &McListBox::MouseDown, &list, [&] { look("MouseDown"); });

    // The join waits in the server's socket, ready to be read, with no loop
    // running, when the operator presses on the server's own entry.
    ann.join("ann");
    ASSERT_TRUE(ann.waitUntilDelivered());
    const double pitch = double(list.ScaleHeight()) / inside(list).state().VisibleRows;
    const QPoint onFirstRow(40, int(pitch / 2));
    QTest::mousePress(&list, Qt::LeftButton, Qt::NoModifier, onFirstRow);
    QTest::mouseRelease(&list, Qt::LeftButton, Qt::NoModifier, onFirstRow);
    EXPECT_EQ(seen, QStringList({"SelChange Chat Server of 1", "MouseDown Chat Server of 1"}));

    // Then the loop handles the join, once: ann's "ENT" and "LST", then the
    // echo of a message ann sends after them, which no second handling of
    // the join could follow.
    ann.say("ann", "hello");
    ASSERT_TRUE(ann.waitForMessages(3));
    const QList<QByteArray> received = ann.messages();
    ASSERT_EQ(received.size(), 3);
    EXPECT_TRUE(received[0].startsWith("ENT"));
    EXPECT_TRUE(received[1].startsWith("LST"));
    EXPECT_TRUE(received[2].startsWith("MSG"));
    ASSERT_TRUE(waitFor([&] { return log().contains("hello"); }));
    EXPECT_EQ(log().count("ann has joined the room."), 1);
    QStringList present = users(list);
    present.sort(Qt::CaseInsensitive);
    EXPECT_EQ(present, QStringList({"ann", "Chat Server"}));
}

}  // namespace
