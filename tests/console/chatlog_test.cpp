/*
 * Checks what the chatlog writers leave in a RichTextBox: its text, the format of each run, the
 * caret and the scrolled view. A table drives one writer per case from a deliberately wrong
 * insertion format, and the other tests cover several lines in a row, a caret moved by hand,
 * scrolling and targets of another type. The fixture connects keepAtEnd before each test body
 * runs, so the writers and the change handler are tested together.
 */
#include "chatlog/chatlog.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTextEdit>
#include <functional>

#include "platform/richtextbox.h"
#include "support/namedrows.h"
#include "support/qtprinters.h"
#include "support/textruns.h"
#include "support/waitfor.h"

using platform::RichTextBox;
using testsupport::TextRun;

namespace {

using testsupport::PrintTo;

// A run as the writers make it: always "Tahoma" 9, never italic or underlined.
const QString kServerName = QStringLiteral("Chat Server");

// Colours hold red in the low byte and blue in the high one: 0x000080 is maroon, 0x800000 navy.
// Lines count from 0.
TextRun run(int line, const QString& text, bool bold, quint32 colour) {
    return {text, QStringLiteral("Tahoma"), 9, bold, false, false, colour, line};
}

// The console's log: keepAtEnd connected.
class ChatLog : public ::testing::Test {
protected:
    void SetUp() override { chatlog::keepAtEnd(&box); }
    // Reads the document itself, so the box is flushed first; Text() and SelStart() are also
    // checked without a flush before them.
    std::vector<TextRun> runs() {
        box.flush();
        return testsupport::textRuns(*box.document());
    }
    RichTextBox box;
};

// The text is the whole log including its line ends, while the runs leave the line ends out. The
// writer gets a plain QObject pointer, as the chatlog functions take it.
struct Case {
    const char* name;
    std::function<void(QObject*)> write;
    QString text;
    std::vector<TextRun> runs;
};

class Lines : public ChatLog, public ::testing::WithParamInterface<Case> {};

TEST_P(Lines, WritesItsRunsInTheirFormats) {
    // An insertion format that every writer must override in full.
    box.setSelFontName(QStringLiteral("Courier"));
    box.setSelFontSize(20);
    // Some expected runs are bold as well, so only the plain runs can show that this setting was
    // overridden.
    box.setSelBold(true);
    box.setSelItalic(true);
    box.setSelUnderline(true);
    box.setSelColor(0x0000FF);

    GetParam().write(&box);

    EXPECT_EQ(box.Text(), GetParam().text);
    // A line break counts as one character: "bob: Hi there" and its end make 14.
    EXPECT_EQ(box.textLength(), GetParam().text.size());
    EXPECT_EQ(runs(), GetParam().runs);
    EXPECT_EQ(box.SelStart(), box.textLength());
}

const QString kStarted =
    QStringLiteral("> Tessaloq Server has started listening on local IP (10.0.0.7).");
const QString kJoined = QStringLiteral("has joined the room.");
const QString kLeft = QStringLiteral("has left the room.");

// A name equal to the server's, whatever its case, is navy, and others are maroon; the separator
// after the name belongs to the bold run. In the case with line breaks, each CR LF pair becomes
// one break and the writer adds its own, so the text ends in two; the empty line between them has
// no run.
INSTANTIATE_TEST_SUITE_P(
    ChatLog, Lines,
    ::testing::Values(
        Case{"SystemLine",
             [](QObject* log) { chatlog::LogSystemLine(log, chatlog::kLogGreen, kStarted); },
             kStarted + "\n",
             {run(0, kStarted, false, 0x008000)}},
        Case{"SystemLineInNavy",
             [](QObject* log) {
                 chatlog::LogSystemLine(log, chatlog::kLogNavy, "> 10.0.0.9 connected!");
             },
             "> 10.0.0.9 connected!\n",
             {run(0, "> 10.0.0.9 connected!", false, 0x800000)}},
        Case{"UserJoins",
             [](QObject* log) { chatlog::LogPresenceLine(log, kServerName, "alice", true); },
             "alice " + kJoined + "\n",
             {run(0, "alice ", true, 0x000080), run(0, kJoined, false, 0x008000)}},
        Case{"UserLeaves",
             [](QObject* log) { chatlog::LogPresenceLine(log, kServerName, "alice", false); },
             "alice " + kLeft + "\n",
             {run(0, "alice ", true, 0x000080), run(0, kLeft, false, 0x808080)}},
        Case{"EmptyNameIsABoldSpace",
             [](QObject* log) { chatlog::LogPresenceLine(log, kServerName, "", false); },
             " " + kLeft + "\n",
             {run(0, " ", true, 0x000080), run(0, kLeft, false, 0x808080)}},
        Case{"ServerNameInLowerCaseIsNavy",
             [](QObject* log) { chatlog::LogPresenceLine(log, kServerName, "chat server", true); },
             "chat server " + kJoined + "\n",
             {run(0, "chat server ", true, 0x800000), run(0, kJoined, false, 0x008000)}},
        Case{"OperatorChatsInNavy",
             [](QObject* log) { chatlog::LogChatLine(log, kServerName, kServerName, "Hello all"); },
             "Chat Server: Hello all\n",
             {run(0, "Chat Server: ", true, 0x800000), run(0, "Hello all", false, 0x000000)}},
        Case{"ServerNameInOtherCaseChatsInNavy",
             [](QObject* log) { chatlog::LogChatLine(log, kServerName, "CHAT server", "hi"); },
             "CHAT server: hi\n",
             {run(0, "CHAT server: ", true, 0x800000), run(0, "hi", false, 0x000000)}},
        Case{"UserChatsInMaroon",
             [](QObject* log) { chatlog::LogChatLine(log, kServerName, "bob", "Hi there"); },
             "bob: Hi there\n",
             {run(0, "bob: ", true, 0x000080), run(0, "Hi there", false, 0x000000)}},
        Case{"TextWithLineBreaksGivesSeveralLinesInItsFormat",
             [](QObject* log) { chatlog::LogChatLine(log, kServerName, "bob", "one\r\ntwo\r\n"); },
             "bob: one\ntwo\n\n",
             {run(0, "bob: ", true, 0x000080), run(0, "one", false, 0x000000),
              run(1, "two", false, 0x000000)}}),
    testsupport::RowName());

TEST_F(ChatLog, LinesFollowOneAnother) {
    chatlog::LogSystemLine(&box, chatlog::kLogGreen, "started");
    chatlog::LogPresenceLine(&box, kServerName, "alice", true);
    chatlog::LogChatLine(&box, kServerName, "alice", "hi");
    EXPECT_EQ(box.Text(), "started\nalice " + kJoined + "\nalice: hi\n");
    EXPECT_EQ(runs(), (std::vector<TextRun>{
                          run(0, "started", false, 0x008000), run(1, "alice ", true, 0x000080),
                          run(1, kJoined, false, 0x008000), run(2, "alice: ", true, 0x000080),
                          run(2, "hi", false, 0x000000)}));
}

// The operator has put the caret, or a selection, into the old lines: the next
// line still goes to the end and leaves the caret there, nothing selected.
TEST_F(ChatLog, NextLineGoesToTheEndWhereverTheOperatorLeftTheCaret) {
    // Anchor and position in "alice: first", which is 12 characters long: a bare caret inside the
    // name, a selection from the name into the message, and the whole first line without its
    // break. Text inserted at any of these would split or replace the old line.
    const std::vector<std::pair<int, int>> placements = {{3, 3}, {2, 9}, {0, 12}};
    for (auto [anchor, position] : placements) {
        SCOPED_TRACE(testing::Message() << "selection " << anchor << ".." << position);
        box.clear();
        chatlog::LogChatLine(&box, kServerName, "alice", "first");
        chatlog::LogChatLine(&box, kServerName, "bob", "second");
        box.flush();
        QTextCursor cursor = box.textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        box.setTextCursor(cursor);
        // SelStart is the lower end of the selection; this makes sure the placement took effect
        // before the next line is written.
        ASSERT_EQ(box.SelStart(), std::min(anchor, position));

        chatlog::LogChatLine(&box, kServerName, "carol", "third");

        EXPECT_EQ(box.Text(), "alice: first\nbob: second\ncarol: third\n");
        EXPECT_EQ(box.SelStart(), box.textLength());
        box.flush();
        EXPECT_EQ(box.textCursor().position(), box.textLength());
        EXPECT_FALSE(box.textCursor().hasSelection());
    }
}

TEST_F(ChatLog, ViewFollowsTheNewestLine) {
    box.resize(300, 120);
    box.show();
    for (int i = 0; i < 60; ++i)
        chatlog::LogChatLine(&box, kServerName, "bob", QStringLiteral("line %1").arg(i));
    QScrollBar* bar = box.verticalScrollBar();
    // Sixty lines, each with its own break, leave an empty 61st at the end.
    ASSERT_TRUE(
        testsupport::waitFor([&] { return testsupport::documentLines(*box.document()) == 61; }));
    // Without a scroll range the next check would hold trivially, with both values 0.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    // The operator scrolls back to read; the next line brings the view back.
    bar->setValue(0);
    chatlog::LogPresenceLine(&box, kServerName, "alice", false);
    EXPECT_TRUE(testsupport::waitFor([&] { return bar->value() == bar->maximum(); }));
    EXPECT_EQ(testsupport::documentLines(*box.document()), 62);

    // Whatever changes the text, not only a writer (which puts the caret at
    // the end itself): the change handler takes the caret, and the view, to
    // the newest line.
    box.flush();
    box.setSelStart(0);
    ASSERT_TRUE(testsupport::waitFor([&] { return bar->value() == 0; }));
    // Inserted at the top, this would leave the caret at 2; only the change handler can move it to
    // the end.
    box.setSelText("> ");
    EXPECT_EQ(box.SelStart(), box.textLength());
    EXPECT_TRUE(testsupport::waitFor([&] { return bar->value() == bar->maximum(); }));
    EXPECT_TRUE(box.Text().startsWith("> bob: line 0\n"));
}

// The writers accept any QObject pointer, null included. For the plain object and null the test is
// that the calls return; the other text widget must also stay empty.
TEST_F(ChatLog, WritesNothingToAnythingButARichTextBox) {
    QTextEdit otherText;
    QObject plain;
    for (QObject* log :
         {static_cast<QObject*>(&otherText), &plain, static_cast<QObject*>(nullptr)}) {
        chatlog::LogSystemLine(log, chatlog::kLogGreen, "started");
        chatlog::LogPresenceLine(log, kServerName, "alice", true);
        chatlog::LogChatLine(log, kServerName, "alice", "hi");
    }
    EXPECT_TRUE(otherText.document()->isEmpty());
}

}  // namespace
