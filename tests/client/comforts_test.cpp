// The everyday comforts: the addressee picked from the keyboard, text the
// wire cannot carry, and a user list without scroll bars while all fit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "clientfixture.h"
#include "listcontrol/input/scrolladapter.h"
#include "support/loopbackclient.h"
#include "support/mclistboxaccess.h"
#include "support/namedrows.h"

using testsupport::waitFor;

namespace {

using Comforts = testsupport::ClientFixture;
using testsupport::PrintTo;

TEST_F(Comforts, TheAddresseeCanBePickedFromTheKeyboard) {
    join("Zoe");
    auto ann = joined("Ann");
    auto bob = joined("Bob");
    ASSERT_TRUE(waitFor([&] { return users().size() == 4 && listSorted(); }));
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

    // What was held back never went: the next message is the second Bob gets.
    window.txtMsg->setText("next");
    QTest::keyClick(window.txtMsg, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return chat(*bob).size() >= 2; }));
    EXPECT_EQ(chat(*bob).size(), 2);
    EXPECT_EQ(chat(*bob)[1], "MSG\x02Zoe\x02next\x02&All");
}

struct Uncarried {
    const char* name;
    const char* text;  // UTF-8, as typed
    const char* note;  // the characters the note names, as it quotes them; "" for none
    QByteArray wire;   // the text field as it goes out
};

class CharactersAsSeen : public testsupport::ClientFixture,
                         public ::testing::WithParamInterface<Uncarried> {};

// The note says each character it names "would arrive as ?": one "?" for
// each character the user sees, whatever its length in UTF-16 or code points.
TEST_P(CharactersAsSeen, TheNoteAndTheWireCountCharactersAsTheUserSeesThem) {
    const Uncarried& c = GetParam();
    join("Zoe");
    auto bob = joined("Bob");
    window.txtMsg->setText(QString::fromUtf8(c.text));
    QTest::keyClick(window.txtMsg, Qt::Key_Return);
    if (*c.note) {
        ASSERT_TRUE(window.lblWarning->isVisible());
        EXPECT_TRUE(window.lblWarning->text().contains(QString::fromUtf8(c.note)))
            << window.lblWarning->text().toStdString();
        QTest::keyClick(window.txtMsg, Qt::Key_Return);  // sent so
    } else {
        EXPECT_FALSE(window.lblWarning->isVisible()) << window.lblWarning->text().toStdString();
    }
    ASSERT_TRUE(waitFor([&] { return chat(*bob).size() == 1; }));
    EXPECT_EQ(chat(*bob)[0], "MSG\x02Zoe\x02" + c.wire + "\x02&All");
}

INSTANTIATE_TEST_SUITE_P(
    ClientWindow, CharactersAsSeen,
    ::testing::Values(Uncarried{"Emoji", "hi \U0001F600!", "\"\U0001F600\"", "hi ?!"},
                      Uncarried{"EmojiWithSkinTone", "\U0001F44D\U0001F3FD ok",
                                "\"\U0001F44D\U0001F3FD\"", "? ok"},
                      Uncarried{"Flag", "\U0001F1E9\U0001F1EA \U0001F1EB\U0001F1F7",
                                "\"\U0001F1E9\U0001F1EA\", \"\U0001F1EB\U0001F1F7\"", "? ?"},
                      Uncarried{"LetterWithCombiningMarkTheCodecHas", "cafe\u0301", "", "caf\xe9"},
                      Uncarried{"LetterWithCombiningMarkTheCodecLacks", "q\u0301 e\u0301",
                                "\"q\u0301\"", "? \xe9"}),
    testsupport::RowName());

TEST_F(Comforts, ANameTheWireCannotCarryIsRefusedWithANoteSayingWhich) {
    window.txtPort->setValue(port);
    window.txtName->setText(QString::fromUtf8("\u0141ukasz \u03a9mega"));
    ASSERT_TRUE(window.lblNameWarning->isVisible());
    const QString note = window.lblNameWarning->text();
    EXPECT_TRUE(note.contains(QString::fromUtf8("\"\u0141\", \"\u03a9\""))) << note.toStdString();
    EXPECT_FALSE(window.cmdConnect->isEnabled());
    window.connectToServer();  // as --connect would
    EXPECT_FALSE(window.connection.isConnected());

    window.txtName->setText("Lukasz Omega");
    EXPECT_FALSE(window.lblNameWarning->isVisible());
    EXPECT_TRUE(window.cmdConnect->isEnabled());
    // The first join the server sees is under the name corrected.
    QTest::mouseClick(window.cmdConnect, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return users().contains("Lukasz Omega"); }));
    EXPECT_EQ(console.log.filter("has joined the room."),
              QStringList{"Lukasz Omega has joined the room."});
}

// A name typed with a combining mark joins as the codec's own letter, and the
// client knows itself, and messages naming it, by what the server lists.
TEST_F(Comforts, TheClientKnowsItselfByTheNameTheServerLists) {
    window.txtPort->setValue(port);
    window.txtName->setText(QString::fromUtf8("Zoe\u0308"));
    EXPECT_FALSE(window.lblNameWarning->isVisible());  // composed, it is the codec's "ë"
    QTest::mouseClick(window.cmdConnect, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return users().size() == 2; }));
    EXPECT_EQ(users().at(1), QString::fromUtf8("Zo\u00eb"));
    EXPECT_TRUE(logHas(QString::fromUtf8("as Zo\u00eb.")));
    auto bob = joined("Bob");
    bob->send(testsupport::wire("MSG", {"Bob", "hi Zo\xeb", "&All"}));
    ASSERT_TRUE(waitFor([&] { return logHas(QString::fromUtf8("Bob: hi Zo\u00eb")); }));
    const std::vector<testsupport::TextRun> line = lineWith("hi Zo");
    ASSERT_FALSE(line.empty());
    EXPECT_TRUE(line.back().bold);  // highlighted: it names us
}

TEST_F(Comforts, TheUserListShowsScrollBarsOnlyWhenNotEveryoneFits) {
    join("Zoe");
    std::vector<std::unique_ptr<testsupport::LoopbackClient>> others;
    for (const char* name : {"Ann", "Bob", "Carl"}) others.push_back(joined(name));
    // Sorted: the deferred refresh that sorts also sets the bars.
    ASSERT_TRUE(waitFor([&] { return users().size() == 5 && listSorted(); }));
    listcontrol::ScrollAdapter& bars = inside(*window.lstUsers).scroller();
    EXPECT_FALSE(bars.bar(Qt::Vertical).isShown());
    EXPECT_FALSE(bars.bar(Qt::Horizontal).isShown());

    const int rows = inside(*window.lstUsers).state().VisibleRows;
    for (int i = 0; i < rows; ++i) others.push_back(joined(QStringLiteral("User%1").arg(i)));
    ASSERT_TRUE(waitFor([&] { return users().size() == 5 + rows; }));
    EXPECT_TRUE(waitFor([&] { return bars.bar(Qt::Vertical).isShown(); }));
}

}  // namespace
