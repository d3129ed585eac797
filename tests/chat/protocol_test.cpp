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
// The same on the wire's bytes.
QByteArray wb(const char* s) {
    return QByteArray(s).replace('|', FieldSeparatorByte).replace('#', MessageTerminatorByte);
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
    QByteArray buffer;
    QList<QByteArray> taken;
    for (const char* arrival : c.arrivals) {
        buffer += wb(arrival);
        taken += TakeCompleteMessages(buffer);
    }
    QList<QByteArray> expected;
    for (const char* m : c.messages) expected << wb(m);
    EXPECT_EQ(taken, expected);
    EXPECT_EQ(buffer, wb(c.rest));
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
        SplitCase{"TerminatorAlone", {"CON|ann", "#"}, {"CON|ann"}, ""},
        // Text bytes of every value pass as they came; only EOT cuts.
        SplitCase{"HighBytesKept", {"MSG|\xE9|\x80\x81\xFF|&All#\xE9"}, {"MSG|\xE9|\x80\x81\xFF|&All"},
                  "\xE9"}),
    testsupport::RowName());

TEST(Protocol, OnlyTheFirstThreeCharactersChooseTheHandler) {
    EXPECT_EQ(CommandOf(wb("MSG|a|b|c")), "MSG");
    EXPECT_EQ(CommandOf(wb("MSGXY|a|b|c")), "MSG");
    EXPECT_EQ(CommandOf(wb("CON|ann")), "CON");
    for (const char* dropped : {"msg|a|b|c", "ENT|ann", "LEA|ann", "LST|x", "XYZ|a", "MS", ""})
        EXPECT_TRUE(CommandOf(wb(dropped)).isEmpty()) << dropped;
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
