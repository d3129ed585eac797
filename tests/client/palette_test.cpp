// The log and the user list on the desktop's palette, light or dark: every
// colour the client writes must read against the background it is drawn on
// (WCAG's 4.5:1 for text), and the console's colours stay where they do.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QPalette>
#include <set>

#include "chat/protocol.h"
#include "chatlog/chatlog.h"
#include "client/clientlog.h"
#include "client/logcolours.h"
#include "clientfixture.h"
#include "listcontrol/paint/colours.h"
#include "support/namedrows.h"

using client::contrastRatio;
using client::fromBgr;
using testsupport::waitFor;

namespace {

using testsupport::PrintTo;

struct Case {
    const char* name;
    QColor base;  // the text views' background
    QColor text;
    bool dark;
};

QPalette paletteOf(const Case& c) {
    QPalette p;
    p.setColor(QPalette::Base, c.base);
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::Window, c.base.lighter(110));
    p.setColor(QPalette::WindowText, c.text);
    return p;
}

class Palette : public testsupport::ClientFixture, public ::testing::WithParamInterface<Case> {
protected:
    QWidget elsewhere;  // another program's window, to look away to
};

TEST_P(Palette, EveryColourOfTheLogAndTheListReadsOnItsBackground) {
    const Case& c = GetParam();
    window.setPalette(paletteOf(c));  // as a desktop switching its theme does
    elsewhere.resize(100, 100);

    // One line of each kind the client writes.
    join("Zoe");
    auto bob = joined("Bob");
    auto lookalike = joined("chat server");
    ASSERT_TRUE(waitFor([&] { return users().contains("Bob"); }));
    bob->say("Bob", "plain words");
    bob->say("Bob", "look, Zoe");
    service.server.Broadcast(
        chat::buildMessage(chat::Command::Chat, {"Chat Server", "welcome", "&All"}));
    ASSERT_TRUE(waitFor([&] { return logHas("Chat Server: welcome"); }));
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    bob->say("Bob", "while away");
    ASSERT_TRUE(waitFor([&] { return logHas("while away"); }));
    clickUser("Bob");
    bob->close();
    ASSERT_TRUE(waitFor([&] { return logHas("messages go to everyone again"); }));
    QTest::mouseClick(window.cmdConnect, Qt::LeftButton);  // "Disconnected from"
    ASSERT_TRUE(logHas("new messages"));

    window.rtbChat->flush();
    const QImage log = window.rtbChat->viewport()->grab().toImage();
    const QColor logBackground = log.pixelColor(log.width() - 3, log.height() - 3);
    EXPECT_EQ(logBackground.lightness() < 128, c.dark) << logBackground.name().toStdString();
    std::set<quint32> colours;
    for (const testsupport::TextRun& run : testsupport::textRuns(*window.rtbChat->document())) {
        colours.insert(run.colour);
        EXPECT_GE(contrastRatio(fromBgr(run.colour), logBackground), 4.5)
            << run << " on " << logBackground.name().toStdString();
    }
    // Time, names, server, text, joined, left, mention, marker, problem: the
    // colours were all there to be checked (some kinds may share one).
    EXPECT_GE(colours.size(), 7u);

    // The list, drawn as it is shown: names against the background around them.
    window.show();
    join("Zoe");
    ASSERT_TRUE(waitFor([&] { return users().size() >= 3 && listSorted(); }));
    const QImage list = window.lstUsers->grab().toImage();
    const QColor listBackground = list.pixelColor(6, list.height() - 6);
    EXPECT_EQ(listBackground.lightness() < 128, c.dark) << listBackground.name().toStdString();
    const QColor names =
        fromBgr(quint32(listcontrol::TranslateColor(window.lstUsers->ForeColor())));
    EXPECT_GE(contrastRatio(names, listBackground), 4.5)
        << names.name().toStdString() << " on " << listBackground.name().toStdString();

    if (!c.dark) {
        // On white the console's navy and maroon read well: they stay.
        EXPECT_EQ(lineWith("welcome").at(1).colour, chatlog::kLogNavy);
        EXPECT_EQ(lineWith("plain words").at(1).colour, chatlog::kLogMaroon);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ClientWindow, Palette,
    ::testing::Values(Case{"Light", QColor(255, 255, 255), QColor(0, 0, 0), false},
                      Case{"Dark", QColor(0x23, 0x26, 0x29), QColor(0xef, 0xf0, 0xf1), true},
                      Case{"Black", QColor(0, 0, 0), QColor(0xd0, 0xd0, 0xd0), true}),
    testsupport::RowName());

TEST(LogColours, ReadableOnKeepsWhatReadsAndMovesWhatDoesNotAsLittleAsItMust) {
    const QColor navy = fromBgr(chatlog::kLogNavy);
    EXPECT_EQ(client::readableOn(navy, Qt::white), navy);
    const QColor dark(0x23, 0x26, 0x29);
    const QColor lighter = client::readableOn(navy, dark);
    EXPECT_GE(contrastRatio(lighter, dark), 4.5);
    EXPECT_LT(contrastRatio(lighter, dark), 5.0);  // not pushed all the way to white
    EXPECT_NEAR(lighter.hslHue(), navy.hslHue(), 2);
    // A mid grey, where neither black nor white stands far: still found.
    const QColor mid(0x77, 0x77, 0x77);
    EXPECT_GE(contrastRatio(client::readableOn(fromBgr(chatlog::kLogGrey), mid), mid), 4.5);
}

}  // namespace
