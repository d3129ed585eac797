// Handlers that nest: the user list's press lets window events run, and a
// chat handler (a join adds an item to that same list) must not run inside
// it. The real window, a real client on loopback.
#include <gtest/gtest.h>

#include <QTest>

#include "console/frmmain.h"
#include "listcontrol/items/mclistbox.h"
#include "platform/richtextbox.h"
#include "support/consoleaccess.h"
#include "support/loopbackclient.h"
#include "support/waitfor.h"

using testsupport::LoopbackClient;
using testsupport::waitFor;

namespace {

TEST(ListPump, JoinArrivingDuringAPressIsHandledAfterItOnce) {
    frmMain window;
    window.setOpenPage([](const QUrl&) {});
    window.setEndProgram([] {});
    window.show();
    window.Load(0);
    McListBox& list = *inside(window).lstUsers;
    const auto log = [&] { return inside(window).rtbChat->Text(); };

    LoopbackClient ann(inside(window).chat.sockets.LocalPort(0));
    ASSERT_TRUE(waitFor([&] { return log().contains("connected!"); }));
    ASSERT_TRUE(waitFor([&] { return list.ListCount() == 1 && list.List(0) == "Chat Server"; }));

    // What the press's handler sees once its pump has run: MouseDown comes
    // after the pump.
    int countAtPress = -1;
    bool joinLoggedAtPress = true;
    QObject::connect(&list, &McListBox::MouseDown, &list, [&] {
        countAtPress = list.ListCount();
        joinLoggedAtPress = log().contains("ann has joined");
    });

    // The join waits in the server's socket, with no loop running, when the
    // operator presses on the server's own entry.
    ann.join("ann");
    ASSERT_TRUE(ann.waitUntilDelivered());
    const double pitch = double(list.ScaleHeight()) / list.state().VisibleRows;
    QTest::mousePress(&list, Qt::LeftButton, Qt::NoModifier, QPoint(40, int(pitch / 2)));

    EXPECT_EQ(countAtPress, 1);
    EXPECT_FALSE(joinLoggedAtPress);
    QTest::mouseRelease(&list, Qt::LeftButton, Qt::NoModifier, QPoint(40, int(pitch / 2)));

    // After the press, the loop handles the join: once.
    ASSERT_TRUE(ann.waitForMessages(2));
    testsupport::settle();
    EXPECT_EQ(log().count("ann has joined the room."), 1);
    EXPECT_EQ(list.ListCount(), 2);
    EXPECT_TRUE(users(list).contains("ann"));
    int lists = 0;
    for (const QByteArray& m : ann.messages()) lists += m.startsWith("LST");
    EXPECT_EQ(lists, 1);
}

}  // namespace
