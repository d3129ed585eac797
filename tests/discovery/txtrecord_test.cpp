// The TXT record: what goes out within DNS-SD's limits, and what comes in
// from other implementations read as RFC 6763 says.
#include "discovery/txtrecord.h"

#include <gtest/gtest.h>

namespace {

using discovery::avahi::TxtStrings;

TEST(TxtRecord, AnOverlongPairIsCutAtACharacterBoundaryWithin255Bytes) {
    // "x=" and 253 letters make 255 bytes, the most a TXT string holds.
    EXPECT_EQ(discovery::encodeTxt({{"x", QString(253, 'a')}}),
              TxtStrings{"x=" + QByteArray(253, 'a')});
    EXPECT_EQ(discovery::encodeTxt({{"x", QString(254, 'a')}}),
              TxtStrings{"x=" + QByteArray(253, 'a')});
    // Two-byte letters: byte 255 would be the first half of the 127th.
    const TxtStrings cut = discovery::encodeTxt({{"x", QString(127, QChar(0xE9))}});
    ASSERT_EQ(cut.size(), 1);
    EXPECT_EQ(QString::fromUtf8(cut[0]), "x=" + QString(126, QChar(0xE9)));
}

TEST(TxtRecord, ReadsKeysWithoutRegardToCaseFirstOneWinning) {
    const QMap<QString, QString> pairs = discovery::decodeTxt(
        {"Server=Front desk", "server=ignored", "flag", "", "=no key", "empty=", "v=a=b"});
    const QMap<QString, QString> expected{
        {"server", "Front desk"}, {"flag", ""}, {"empty", ""}, {"v", "a=b"}};
    EXPECT_EQ(pairs, expected);
}

TEST(TxtRecord, WhatIsWrittenReadsBack) {
    const QMap<QString, QString> pairs{{"server", "Chat Server"}, {"version", "0.1"}};
    EXPECT_EQ(discovery::decodeTxt(discovery::encodeTxt(pairs)), pairs);
}

}  // namespace
