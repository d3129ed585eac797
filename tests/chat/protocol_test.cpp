#include "chat/protocol.h"

#include <gtest/gtest.h>

#include "support/namedrows.h"

using namespace chat;

namespace {

using testsupport::PrintTo;

// Writes STX as '|' and EOT as '#', so the cases read like the wire.
QString w(const char* s) {
    return QString::fromLatin1(s).replace('|', FieldSeparator).replace('#', MessageTerminator);
}
// The same on the wire's bytes.
QByteArray wb(const char* s) {
    return QByteArray(s).replace('|', kFieldSeparatorByte).replace('#', kMessageTerminatorByte);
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
        taken += takeCompleteMessages(buffer);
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
        SplitCase{"HighBytesKept",
                  {"MSG|\xE9|\x80\x81\xFF|&All#\xE9"},
                  {"MSG|\xE9|\x80\x81\xFF|&All"},
                  "\xE9"}),
    testsupport::RowName());

// Only the first three characters, case-sensitive, name the command.
TEST(Protocol, OnlyTheFirstThreeCharactersNameTheCommand) {
    const struct {
        const char* message;
        Command command;
    } cases[] = {
        {"MSG|a|b|c", Command::Chat},  {"MSGXY|a|b|c", Command::Chat}, {"CON|ann", Command::Join},
        {"ENT|ann", Command::Entered}, {"LEA|", Command::Left},        {"LST|x", Command::UserList},
        {"msg|a|b|c", Command::None},  {"XYZ|a", Command::None},       {"MS", Command::None},
        {"", Command::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(commandOf(wb(c.message)), c.command) << c.message;
        EXPECT_EQ(parse(w(c.message)).command, c.command) << c.message;
    }
}

TEST(Protocol, FieldsSplitAtEverySeparatorAndAreReadByName) {
    EXPECT_FALSE(parse(w("CONann")).hasFields());
    const Message join = parse(w("CON|"));
    EXPECT_TRUE(join.has(field::Name));
    EXPECT_EQ(join[field::Name], "");
    // A separator inside the text adds a field and moves the addressee along.
    const Message chat = parse(w("MSG|ann|a|b|&All"));
    EXPECT_EQ(chat.elements, (QStringList{"MSG", "ann", "a", "b", "&All"}));
    EXPECT_EQ(chat[field::Sender], "ann");
    EXPECT_EQ(chat[field::Text], "a");
    EXPECT_EQ(chat[field::Addressee], "b");
    // A field the message is too short for is there as empty, and says so.
    const Message bare = parse(w("MSG|ann"));
    EXPECT_FALSE(bare.has(field::Text));
    EXPECT_EQ(bare[field::Text], "");
}

TEST(Protocol, BuildsMessagesWithSeparatorsBetweenFields) {
    EXPECT_EQ(buildMessage(Command::Entered, {"ann"}), w("ENT|ann#"));
    EXPECT_EQ(buildMessage(Command::Left, {""}), w("LEA|#"));
    EXPECT_EQ(buildMessage(Command::UserList, {"Chat Server\r\nann"}),
              w("LST|Chat Server\r\nann#"));
    EXPECT_EQ(buildMessage(Command::Join, {"ann"}), w("CON|ann#"));
    EXPECT_EQ(buildMessage(Command::Chat, {"Chat Server", "hi", "&All"}),
              w("MSG|Chat Server|hi|&All#"));
}

}  // namespace
