#include "chat/protocol.h"

#include <gtest/gtest.h>

#include "support/namedrows.h"

using namespace chatcore;

namespace {

using testsupport::PrintTo;

// Writes STX as '|' and EOT as '#', so the cases read like the wire.
QString w(const char* s) {
    return QString::fromLatin1(s).replace('|', FieldSeparator).replace('#', MessageTerminator);
}

struct SplitCase {
    const char* name;
    std::vector<const char*> arrivals;
    std::vector<const char*> messages;  // everything taken out, in order
    const char* rest;                   // what waits in the buffer at the end
};

class Framing : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Framing, CutsTheStreamIntoWholeMessages) {
    const SplitCase& c = GetParam();
    QString buffer;
    QStringList taken;
    for (const char* arrival : c.arrivals) {
        buffer += w(arrival);
        taken += TakeCompleteMessages(buffer);
    }
    QStringList expected;
    for (const char* m : c.messages) expected << w(m);
    EXPECT_EQ(taken, expected);
    EXPECT_EQ(buffer, w(c.rest));
}

INSTANTIATE_TEST_SUITE_P(
    Protocol, Framing,
    ::testing::Values(
        SplitCase{"TwoInOne", {"CON|ann#MSG|ann|hi|&All#"}, {"CON|ann", "MSG|ann|hi|&All"}, ""},
        SplitCase{"CutInThree", {"MSG|an", "n|h", "i|&All#"}, {"MSG|ann|hi|&All"}, ""},
        SplitCase{"NoTerminatorYet", {"MSG|ann", "|hi"}, {}, "MSG|ann|hi"},
        SplitCase{"WholeAndStart", {"CON|ann#MSG|a"}, {"CON|ann"}, "MSG|a"},
        SplitCase{"EmptyPieces", {"##CON|ann###"}, {"CON|ann"}, ""},
        SplitCase{"ThreeCharsSkipped", {"MSG#CON#abc#"}, {}, ""},
        SplitCase{"FourCharsKept", {"MSGX#"}, {"MSGX"}, ""},
        SplitCase{"TerminatorAlone", {"CON|ann", "#"}, {"CON|ann"}, ""}),
    testsupport::RowName());

TEST(Protocol, OnlyTheFirstThreeCharactersChooseTheHandler) {
    EXPECT_EQ(CommandOf(w("MSG|a|b|c")), "MSG");
    EXPECT_EQ(CommandOf(w("MSGXY|a|b|c")), "MSG");
    EXPECT_EQ(CommandOf(w("CON|ann")), "CON");
    for (const char* dropped : {"msg|a|b|c", "ENT|ann", "LEA|ann", "LST|x", "XYZ|a"})
        EXPECT_TRUE(CommandOf(w(dropped)).isEmpty()) << dropped;
}

TEST(Protocol, FieldsSplitAtEverySeparator) {
    EXPECT_TRUE(SplitFields(w("CONann")).isEmpty());
    EXPECT_EQ(SplitFields(w("CON|")), (QStringList{"CON", ""}));
    // A separator inside the text adds a field and moves the addressee along.
    EXPECT_EQ(SplitFields(w("MSG|ann|a|b|&All")), (QStringList{"MSG", "ann", "a", "b", "&All"}));
}

TEST(Protocol, BuildsMessagesWithSeparatorsBetweenFields) {
    EXPECT_EQ(BuildMessage("ENT", {"ann"}), w("ENT|ann#"));
    EXPECT_EQ(BuildMessage("LEA", {""}), w("LEA|#"));
    EXPECT_EQ(BuildMessage("MSG", {"Chat Server", "hi", "&All"}), w("MSG|Chat Server|hi|&All#"));
}

}  // namespace
