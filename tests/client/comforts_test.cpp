// The everyday comforts: the addressee picked from the keyboard, text the
// wire cannot carry, and a user list without scroll bars while all fit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "clientfixture.h"
#include "listcontrol/input/scrolladapter.h"
#include "support/loopbackclient.h"

using testsupport::waitFor;

namespace {

using Comforts = testsupport::ClientFixture;

TEST_F(Comforts, TheAddresseeCanBePickedFromTheKeyboard) {
    join("Zoe");
    auto ann = joined("Ann");
    auto bob = joined("Bob");
    ASSERT_TRUE(waitFor([&] { return users().size() == 4; }));
    testsupport::settle(100);  // sorted
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.txtMsg->setFocus();

    // Shift+Tab from the message box goes to the list; Alt+U from anywhere.
    QTest::keyClick(window.txtMsg, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), window.lstUsers);
    window.txtHost->setFocus();
    QTest::keyClick(&window, Qt::Key_U, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), window.lstUsers);

    QTest::keyClick(window.lstUsers, Qt::Key_Home);
    for (int i = 0; i < users().indexOf("Bob"); ++i) QTest::keyClick(window.lstUsers, Qt::Key_Down);
    ASSERT_EQ(window.lstUsers->Text(), "Bob");
    EXPECT_EQ(window.addressee(), "&All");  // moving is not picking
    QTest::keyClick(window.lstUsers, Qt::Key_Return);
    EXPECT_EQ(window.addressee(), "Bob");
    EXPECT_EQ(window.lblTo->text(), "To Bob (everyone sees it)");
    EXPECT_EQ(QApplication::focusWidget(), window.txtMsg);  // on to writing
}

TEST_F(Comforts, TextTheWireCannotCarryIsNamedAndSentOnlyWhenSentAgain) {
    join("Zoe");
    auto bob = joined("Bob");
    // ï, € and ó are in the single-byte codec; ł, ź and 你 are not.
    const QString text = QString::fromUtf8("na\u00efve \u20ac \u0142\u00f3d\u017a \u4f60\u4f60");
    window.txtMsg->setText(text);
    QTest::keyClick(window.txtMsg, Qt::Key_Return);
    EXPECT_TRUE(window.lblWarning->isVisible());
    const QString warning = window.lblWarning->text();
    EXPECT_TRUE(warning.contains(QString::fromUtf8("\"\u0142\", \"\u017a\", \"\u4f60\"")))
        << warning.toStdString();
    EXPECT_FALSE(warning.contains(QString::fromUtf8("\u20ac")));
    EXPECT_EQ(window.txtMsg->text(), text);  // kept, not sent
    testsupport::settle(100);
    EXPECT_TRUE(chat(*bob).isEmpty());

    // Changing the text takes the warning away; the same text again asks again.
    window.txtMsg->setText(text + "!");
    EXPECT_FALSE(window.lblWarning->isVisible());
    window.txtMsg->setText(text);
    QTest::keyClick(window.txtMsg, Qt::Key_Return);
    ASSERT_TRUE(window.lblWarning->isVisible());

    QTest::keyClick(window.txtMsg, Qt::Key_Return);  // confirmed
    ASSERT_TRUE(waitFor([&] { return chat(*bob).size() == 1; }));
    EXPECT_EQ(chat(*bob)[0], QByteArray("MSG\x02Zoe\x02na\xefve \x80 ?\xf3"
                                        "d? ??\x02&All"));
    EXPECT_FALSE(window.lblWarning->isVisible());
    EXPECT_TRUE(window.txtMsg->text().isEmpty());
}

TEST_F(Comforts, TheUserListShowsScrollBarsOnlyWhenNotEveryoneFits) {
    join("Zoe");
    std::vector<std::unique_ptr<testsupport::LoopbackClient>> others;
    for (const char* name : {"Ann", "Bob", "Carl"}) others.push_back(joined(name));
    ASSERT_TRUE(waitFor([&] { return users().size() == 5; }));
    testsupport::settle(100);
    ScrollAdapter& bars = window.lstUsers->scroller();
    EXPECT_FALSE(bars.bar(Qt::Vertical).IsShown());
    EXPECT_FALSE(bars.bar(Qt::Horizontal).IsShown());

    const int rows = window.lstUsers->state().VisibleRows;
    for (int i = 0; i < rows; ++i) others.push_back(joined(QStringLiteral("User%1").arg(i)));
    ASSERT_TRUE(waitFor([&] { return users().size() == 5 + rows; }));
    testsupport::settle(100);
    EXPECT_TRUE(bars.bar(Qt::Vertical).IsShown());
}

}  // namespace
