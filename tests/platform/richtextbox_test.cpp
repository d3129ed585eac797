#include "platform/richtextbox.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include "support/namedrows.h"
#include "support/qtprinters.h"
#include "support/textruns.h"
#include "support/waitfor.h"

using platform::RichTextBox;
using testsupport::TextRun;

namespace {

using testsupport::PrintTo;

// Text with its own line ends, and what the box holds for it.
struct BreakCase {
    const char* name;
    QString inserted;
    QString held;
};

class LineBreaks : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaks, EachLineEndIsOneCharacter) {
    RichTextBox box;
    box.setSelText("x");
    box.setSelText(GetParam().inserted);
    const QString held = "x" + GetParam().held;
    // Before the text reaches the document, and after.
    EXPECT_EQ(box.Text(), held);
    EXPECT_EQ(box.textLength(), held.size());
    EXPECT_EQ(box.SelStart(), held.size());
    EXPECT_EQ(box.lineCount(), held.count(u'\n') + 1);
    box.flush();
    EXPECT_EQ(box.Text(), held);
    EXPECT_EQ(box.textLength(), held.size());
    EXPECT_EQ(box.document()->toPlainText(), held);
    EXPECT_EQ(box.textCursor().position(), held.size());
}

INSTANTIATE_TEST_SUITE_P(
    RichTextBox, LineBreaks,
    ::testing::Values(BreakCase{"CrLf", "a\r\nb\r\n", "a\nb\n"},
                      BreakCase{"LoneCr", "a\rb", "a\nb"}, BreakCase{"LoneLf", "a\nb", "a\nb"},
                      BreakCase{"CrLfCrLf", "a\r\n\r\nb", "a\n\nb"},
                      BreakCase{"LfCr", "a\n\rb", "a\n\nb"}, BreakCase{"OnlyCrLf", "\r\n", "\n"},
                      BreakCase{"ParagraphSeparator", QString::fromUtf16(u"a\u2029b"), "a\nb"},
                      BreakCase{"LineSeparator", QString::fromUtf16(u"a\u2028b"), "a\nb"},
                      BreakCase{"FrameMarks", QString::fromUtf16(u"a\uFDD0b\uFDD1"), "a\nb\n"},
                      BreakCase{"Empty", "", ""}),
    testsupport::RowName());

TEST(RichTextBox, InsertsEachRunInTheFormatSetBeforeIt) {
    RichTextBox box;
    box.setSelFontName("Tahoma");
    box.setSelFontSize(9);
    box.setSelBold(true);
    box.setSelColor(0xFF0000FF);  // the high byte is ignored: red
    box.setSelText("red ");
    box.setSelFontName("Verdana");
    box.setSelFontSize(12);
    box.setSelBold(false);
    box.setSelItalic(true);
    box.setSelUnderline(true);
    box.setSelColor(0xFF8000);  // R,G,B 0,128,255
    box.setSelText("blue\r\nstill blue");
    box.flush();
    EXPECT_EQ(
        testsupport::textRuns(*box.document()),
        (std::vector<TextRun>{{"red ", "Tahoma", 9, true, false, false, 0x0000FF, 0},
                              {"blue", "Verdana", 12, false, true, true, 0xFF8000, 0},
                              {"still blue", "Verdana", 12, false, true, true, 0xFF8000, 1}}));
}

TEST(RichTextBox, InsertsAtTheCaretAndReplacesTheSelection) {
    RichTextBox box;
    QSignalSpy changes(&box, &RichTextBox::change);
    box.setSelText("hello world\r\n");
    box.setSelStart(6);
    EXPECT_EQ(box.SelStart(), 6);
    box.setSelText("big ");
    EXPECT_EQ(box.Text(), "hello big world\n");
    EXPECT_EQ(box.SelStart(), 10);

    QTextCursor cursor = box.textCursor();
    cursor.setPosition(6);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);
    EXPECT_EQ(box.SelStart(), 6);
    box.setSelText("small");
    EXPECT_EQ(box.Text(), "hello small world\n");
    EXPECT_EQ(box.textLength(), 18);
    EXPECT_EQ(changes.count(), 3);

    // Positions past either end are clamped.
    box.setSelStart(-5);
    EXPECT_EQ(box.SelStart(), 0);
    box.setSelStart(1000);
    EXPECT_EQ(box.SelStart(), 18);
}

// Lines written in one turn of the loop reach the document together when
// control returns to it; the length and caret count them from the start.
TEST(RichTextBox, AppliesBufferedTextWhenControlReturnsToTheLoop) {
    RichTextBox box;
    box.show();
    QSignalSpy changes(&box, &RichTextBox::change);
    box.setSelText("one\r\n");
    box.setSelText("two\r\n");
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(box.textLength(), 8);
    EXPECT_EQ(box.SelStart(), 8);
    EXPECT_TRUE(box.document()->isEmpty());
    ASSERT_TRUE(testsupport::waitFor([&] { return !box.document()->isEmpty(); }));
    EXPECT_EQ(box.document()->toPlainText(), "one\ntwo\n");
    EXPECT_EQ(box.textCursor().position(), 8);
}

// The log's limits as the README promises them, written out here rather than
// taken from the box's constants, so that changing one in the code shows:
// "keeps its newest 20000 lines, at most 32 MiB of text; a line longer than
// 4000 characters shows there cut, with an ellipsis". The text is held as
// UTF-16, two bytes a character.
constexpr int kReadmeLines = 20000;
constexpr int kReadmeLineChars = 4000;
constexpr qint64 kReadmeTextBytes = 32 * 1024 * 1024;
constexpr int kReadmeTextChars = int(kReadmeTextBytes / 2);

TEST(RichTextBox, KeepsTheNewestLines) {
    RichTextBox box;
    QSignalSpy changes(&box, &RichTextBox::change);
    const int total = kReadmeLines + 5;
    for (int i = 0; i < kReadmeLines; ++i) box.setSelText(QString("line %1\r\n").arg(i));
    box.flush();
    const QTextDocument* doc = box.document();
    ASSERT_EQ(testsupport::documentLines(*doc), kReadmeLines + 1);
    EXPECT_TRUE(box.Text().startsWith("line 0\n"));
    // Lines share the document's blocks, which is what keeps a full log small.
    EXPECT_LE(doc->blockCount(), kReadmeLines / RichTextBox::kLinesPerBlock + 1);
    changes.clear();

    // Five lines over: the oldest five go, from inside the first block.
    for (int i = kReadmeLines; i < total; ++i) box.setSelText(QString("line %1\r\n").arg(i));
    EXPECT_EQ(box.textLength(), box.Text().size());
    EXPECT_EQ(box.lineCount(), total + 1);
    box.flush();

    const QStringList lines = box.Text().split(u'\n');
    EXPECT_EQ(doc->toPlainText(), box.Text());
    EXPECT_EQ(testsupport::documentLines(*doc), kReadmeLines + 1);
    EXPECT_EQ(box.lineCount(), kReadmeLines + 1);
    EXPECT_EQ(lines.first(), "line 5");
    EXPECT_EQ(lines[lines.size() - 2], QString("line %1").arg(total - 1));
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_EQ(box.textLength(), box.Text().size());
    EXPECT_EQ(box.SelStart(), box.textLength());
    EXPECT_EQ(box.textCursor().position(), box.textLength());
    // Five insertions, and one notice for the dropped lines.
    EXPECT_EQ(changes.count(), 6);

    // A caret placed while lines wait to go in stays on the same text when
    // the oldest lines make way for them.
    box.setSelText("newest\r\n");
    const int lineTen = box.Text().indexOf("line 10\n");
    box.setSelStart(lineTen);
    EXPECT_TRUE(box.Text().startsWith("line 6\n"));
    EXPECT_EQ(box.Text().mid(box.SelStart(), 8), "line 10\n");

    // Lines the operator's caret puts inside the log count as well: the
    // oldest make way for them too, and the bound holds.
    box.setSelText("put in\r\nby the caret\r\n");
    box.flush();
    EXPECT_EQ(testsupport::documentLines(*doc), kReadmeLines + 1);
    EXPECT_TRUE(box.Text().startsWith("line 8\n"));
    EXPECT_TRUE(box.Text().contains("put in\nby the caret\nline 10\n"));
}

// --- the cut of long lines --------------------------------------------------

const int kMax = kReadmeLineChars;
const QString kEllipsis = QString(QChar(0x2026));

QString chars(int count, char c = 'a') {
    return QString(count, QChar::fromLatin1(c));
}

struct CutCase {
    const char* name;
    std::vector<QString> inserted;  // one setSelText each
    QString held;
    bool flushBetween = false;  // each insertion reaches the document first
};

class LongLines : public ::testing::TestWithParam<CutCase> {};

TEST_P(LongLines, ShowsTheFirstPartOfALongLineWithAnEllipsis) {
    RichTextBox box;
    for (const QString& text : GetParam().inserted) {
        box.setSelText(text);
        if (GetParam().flushBetween) box.flush();
    }
    EXPECT_EQ(box.Text(), GetParam().held);
    EXPECT_EQ(box.textLength(), GetParam().held.size());
    box.flush();
    EXPECT_EQ(box.document()->toPlainText(), GetParam().held);
    EXPECT_EQ(box.textCursor().position(), GetParam().held.size());
}

INSTANTIATE_TEST_SUITE_P(
    RichTextBox, LongLines,
    ::testing::Values(
        CutCase{"AtTheLimitWhole", {chars(kMax) + "\r\n"}, chars(kMax) + "\n"},
        CutCase{"OneOverTheLimit", {chars(kMax + 1) + "\r\n"}, chars(kMax) + kEllipsis + "\n"},
        CutCase{"SixtyThousand", {chars(60000)}, chars(kMax) + kEllipsis},
        CutCase{"NextLineWhole",
                {chars(kMax + 50) + "\r\n" + chars(10, 'b') + "\r\n"},
                chars(kMax) + kEllipsis + "\n" + chars(10, 'b') + "\n"},
        // A bold name and its text are one line: they count together, and a
        // further run on a cut line adds nothing.
        CutCase{"RunsOfOneLineCountTogether",
                {"bob: ", chars(kMax), "more", "\r\nnext"},
                "bob: " + chars(kMax - 5) + kEllipsis + "\nnext"},
        CutCase{"CountsTheLineAlreadyInTheDocument",
                {chars(kMax - 2), "xyz\r\n", "ok"},
                chars(kMax - 2) + "xy" + kEllipsis + "\nok",
                true},
        CutCase{"EveryLineOfOneRun",
                {chars(kMax + 1) + "\r\n" + chars(kMax + 1, 'b') + "\r" + chars(kMax, 'c')},
                chars(kMax) + kEllipsis + "\n" + chars(kMax, 'b') + kEllipsis + "\n" +
                    chars(kMax, 'c')}),
    testsupport::RowName());

// However long the lines, the box holds at most 32 MiB of text, in whole
// lines, the newest ones: lines cut at the limit, and lines short enough to
// share the document's blocks, so that the cut falls inside one.
struct BudgetCase {
    const char* name;
    int tailChars;  // after each line's number
};

class TextBudget : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(TextBudget, KeepsNoMoreThanItsBudgetOfText) {
    RichTextBox box;
    QSignalSpy changes(&box, &RichTextBox::change);
    const QString tail = chars(GetParam().tailChars, 'z');
    auto held = [&](int i) {
        const QString line = QString("%1 ").arg(i, 6) + tail;
        return line.size() > kMax ? line.left(kMax) + kEllipsis : line;
    };
    const int lineChars = int(held(0).size()) + 1;  // and its break
    const int fit = kReadmeTextChars / lineChars;
    // Lines 0 and 1 share a block, and so on: with an odd number over, the
    // first line kept is the second of its block.
    const int total = fit + 21;
    ASSERT_LT(total, kReadmeLines);  // the budget binds, not the line count
    for (int i = 0; i < total; ++i) box.setSelText(QString("%1 ").arg(i, 6) + tail + "\r\n");
    box.flush();

    EXPECT_LE(qint64(box.textLength()) * 2, kReadmeTextBytes);
    EXPECT_EQ(box.textLength(), box.Text().size());
    // Whole lines only: the oldest kept starts with its number, and every one
    // kept is a newest one.
    const QStringList lines = box.document()->toPlainText().split(u'\n');
    EXPECT_EQ(lines.size(), fit + 1);
    EXPECT_EQ(box.lineCount(), fit + 1);
    EXPECT_EQ(lines.first(), held(total - fit));
    EXPECT_EQ(lines[lines.size() - 2], held(total - 1));
    EXPECT_EQ(box.SelStart(), box.textLength());
    EXPECT_GT(changes.count(), total);  // the insertions, and the drops
}

INSTANTIATE_TEST_SUITE_P(RichTextBox, TextBudget,
                         ::testing::Values(BudgetCase{"CutLines", 60000},
                                           BudgetCase{"LinesThatShareBlocks", 993}),
                         testsupport::RowName());

// Nobody sees a minimised or hidden log: no edit until it is shown again, or
// until a large batch has gathered.
TEST(RichTextBox, WaitsWhileTheWindowIsMinimisedOrHidden) {
    QWidget window;
    window.resize(300, 200);
    auto* box = new RichTextBox(&window);
    box->resize(300, 200);
    window.show();
    window.showMinimized();
    // A box in sight beside it, given a line just after: its flush timer,
    // started later and no shorter, fires after any the minimised box started.
    RichTextBox seen;
    seen.show();
    seen.setSelText("first\r\n");
    seen.flush();
    box->setSelText("while minimised\r\n");
    seen.setSelText("after\r\n");
    ASSERT_TRUE(
        testsupport::waitFor([&] { return seen.document()->toPlainText().contains("after"); }));
    EXPECT_TRUE(box->document()->isEmpty());
    EXPECT_EQ(box->textLength(), 16);
    EXPECT_EQ(box->SelStart(), 16);

    window.showNormal();
    EXPECT_EQ(box->document()->toPlainText(), "while minimised\n");
    EXPECT_EQ(box->textCursor().position(), 16);

    window.hide();
    for (int i = 0; i < RichTextBox::kHiddenBatchLines; ++i) box->setSelText("x\r\n");
    EXPECT_EQ(testsupport::documentLines(*box->document()), RichTextBox::kHiddenBatchLines + 2);
    EXPECT_EQ(box->SelStart(), box->textLength());
}

// The view's own interface can change the text too (a clear, say): the box's
// count of lines follows, so that its bound still drops only what is over.
TEST(RichTextBox, CountsLinesAfterAnEditThroughTheView) {
    RichTextBox box;
    for (int i = 0; i < 40; ++i) box.setSelText(QString("line %1\r\n").arg(i));
    box.flush();
    box.clear();
    EXPECT_EQ(box.lineCount(), 1);
    box.setPlainText("a\nb\u2028c");
    EXPECT_EQ(box.lineCount(), 3);
    box.setSelStart(box.textLength());
    box.setSelText("\r\nd\r\n");
    box.flush();
    EXPECT_EQ(box.Text(), "a\nb\nc\nd\n");
    EXPECT_EQ(box.lineCount(), 5);
}

// The operator's click lands in the text as shown, and keeps its caret when
// the buffered lines go in; typing changes nothing.
TEST(RichTextBox, OperatorSelectsButCannotEdit) {
    RichTextBox box;
    box.resize(300, 200);
    box.show();
    box.setSelText("first line\r\n");
    box.flush();
    box.setSelText("second line\r\n");
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    const int clicked = box.SelStart();
    EXPECT_LT(clicked, 11);
    box.flush();
    EXPECT_EQ(box.document()->toPlainText(), "first line\nsecond line\n");
    EXPECT_EQ(box.SelStart(), clicked);

    QTest::keyClicks(&box, "typed");
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.Text(), "first line\nsecond line\n");

    QTest::keyClick(&box, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_TRUE(box.textCursor().hasSelection());

    // Inserting at the operator's caret puts buffered lines in first.
    box.setSelStart(box.textLength());
    box.setSelText("third line\r\n");
    box.setSelStart(0);
    box.setSelText(">");
    EXPECT_EQ(box.Text(), ">first line\nsecond line\nthird line\n");
    EXPECT_EQ(box.SelStart(), 1);
}

}  // namespace
