// The unread marker moves through a log that drops its oldest lines: it takes
// its own line away and nothing else, wherever the drops have left it.
#include "client/unreadmarker.h"

#include <gtest/gtest.h>

#include "client/clientlog.h"
#include "client/logcolours.h"
#include "platform/richtextbox.h"

namespace {

using platform::RichTextBox;

void writeLines(RichTextBox& log, int from, int count) {
    for (int i = from; i < from + count; ++i)
        chatlog::LogSystemLine(&log, 0, QStringLiteral("line %1").arg(i));
}

TEST(UnreadMarker, TakesItsOwnLineAwayWhateverTheLogDroppedMeanwhile) {
    RichTextBox log;
    const client::LogColours colours = client::LogColours::forPalette(log.palette());
    client::UnreadMarker marker(&log);
    const QString text = client::unreadMarkerText();

    writeLines(log, 0, 10);
    marker.place(colours);
    // Enough lines to drop the ten before the marker, not the marker itself.
    writeLines(log, 10, RichTextBox::kKeptLines - 5);
    marker.place(colours);
    log.flush();
    QString all = log.Text();
    EXPECT_EQ(all.count(text), 1);
    EXPECT_TRUE(
        all.endsWith(QStringLiteral("line %1\n%2\n").arg(RichTextBox::kKeptLines + 4).arg(text)));
    EXPECT_TRUE(all.contains("line 10\nline 11\n"));  // the lines after the old marker stay
    EXPECT_FALSE(all.contains("\n\n"));

    // Enough to drop the marker itself: placing it again removes nothing else.
    writeLines(log, 100000, RichTextBox::kKeptLines);
    marker.place(colours);
    log.flush();
    all = log.Text();
    EXPECT_EQ(all.count(text), 1);
    EXPECT_TRUE(all.endsWith(
        QStringLiteral("line %1\n%2\n").arg(100000 + RichTextBox::kKeptLines - 1).arg(text)));
    EXPECT_EQ(log.lineCount(), RichTextBox::kKeptLines + 1);
}

}  // namespace
