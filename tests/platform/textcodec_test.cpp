/*
 * Checks that decodeAnsi and encodeAnsi undo each other for the 256 byte values, so that wire
 * bytes pass through QString unharmed, and that text outside the code page turns into question
 * marks.
 */
#include "platform/textcodec.h"

#include <gtest/gtest.h>

using platform::decodeAnsi;
using platform::encodeAnsi;

TEST(TextCodec, EveryByteSurvivesARoundTrip) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    const QString text = decodeAnsi(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(encodeAnsi(text), all);
}

TEST(TextCodec, MapsTheFramingBytesAndWesternLetters) {
    EXPECT_EQ(decodeAnsi(QByteArray("\x02\x04", 2)), QString(QChar(2)) + QChar(4));
    EXPECT_EQ(decodeAnsi("\x80"), QString(QChar(0x20AC)));
    EXPECT_EQ(decodeAnsi("\xE9"), QString(QChar(0xE9)));
    // The literal is split because e is a hex digit: \x80e would be read as one escape.
    EXPECT_EQ(encodeAnsi(QString::fromUtf16(u"\u20ACe\u00E9")), QByteArray("\x80"
                                                                           "e\xE9"));
}

TEST(TextCodec, UnmappableCharactersBecomeQuestionMarks) {
    EXPECT_EQ(encodeAnsi(QString::fromUtf16(u"a\u4E2Db")), QByteArray("a?b"));
}
