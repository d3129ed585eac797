// A rich text box for an append-mostly log: caret, insertion format and
// insertion at the caret, on a read-only (but selectable) text view.
#pragma once

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QTextCharFormat>
#include <QTimer>
#include <vector>

namespace platform {

// Text positions count one character per line break: CR LF in inserted text
// is one break, as are a lone CR, a lone LF and the other characters a
// QTextDocument breaks a line at (U+2028, U+2029, U+FDD0, U+FDD1). Text()
// gives every break as "\n". So textLength() == Text().size() at every
// moment, and SelStart() runs from 0 to textLength(): a QTextDocument
// position.
//
// The lines written at the end share the document's blocks, kLinesPerBlock
// to a block, held apart by line separators (U+2028): a block and its layout
// cost some 500 bytes, more than an ordinary line's text and formats. So a
// line of the document is not a block: document()->toPlainText() gives each
// break as "\n", and lineCount() counts the lines.
//
// Insertions at the end of the text are buffered and go into the document in
// one edit when control returns to the event loop, at most once per
// kFlushGapMs: a line after a quiet spell shows at once, and a storm of lines
// costs one edit and one repaint per frame instead of one per line. flush()
// applies the buffer at once. textLength(), SelStart() and Text() include the
// buffered runs, so callers see no difference but the cost. While the box is
// hidden or its window minimised, the caret waits until it is shown again and
// the text goes in by batches of kHiddenBatchLines lines.
//
// The box keeps the newest kKeptLines lines, and no more than kKeptBytes of
// text (kKeptChars characters: the text is UTF-16): it drops the oldest whole
// lines beyond either bound. Dropping lines is a change of
// the text and raises change(). A line longer than kMaxLineChars shows its
// first kMaxLineChars characters and an ellipsis ("\u2026"); the rest of that
// line is never stored. So a line costs the box O(its length) once, however
// long it was, and the log's memory stays bounded whatever is written to it.
//
// The view is a QPlainTextEdit, not a QTextEdit: it keeps character formats
// (font, size, bold, colour) just the same, but lays out only the lines in
// sight, where QTextEdit lays out every line as it arrives (20 to 40 us a
// line here) and the whole log again when old lines are dropped. A block is
// laid out when it first comes into sight, again when the view's width
// changes, and the last one again when lines join it; kBlockChars and the cut
// keep each at O(kBlockChars + kMaxLineChars).
//
// The operator may select text and move the caret with the mouse or keys, but
// cannot edit: text enters only through setSelText.
class RichTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kKeptLines = 20000;
    // Ordinary chat lines (under a hundred characters) reach kKeptLines long
    // before this; a flood of long lines keeps the newest 4000 or so of them.
    // The document's own bookkeeping comes on top: a full log of long lines
    // keeps the whole program under 100 MB resident.
    static constexpr int kKeptBytes = 32 * 1024 * 1024;
    static constexpr int kKeptChars = kKeptBytes / 2;
    // Enough for any message a person types and reads in a log (the
    // operator's own box takes at most 1024); a line this long already fills
    // some sixty rows of the console's log.
    static constexpr int kMaxLineChars = 4000;
    static constexpr int kFlushGapMs = 15;
    static constexpr int kHiddenBatchLines = 1000;
    // The lines a block holds at most, and the characters after which it
    // takes no further line. A flush lays out the last block again, so these
    // bound that work; the first shares out the block's own memory.
    static constexpr int kLinesPerBlock = 16;
    static constexpr int kBlockChars = 1024;

    explicit RichTextBox(QWidget* parent = nullptr);

    // The whole text, line breaks as "\n". Builds the string: for the length,
    // use textLength(), which costs nothing.
    QString Text() const;
    int textLength() const { return documentLength() + pendingLength_; }
    // The lines of Text(): its breaks, and one for the open line after the
    // last (empty after a line's break).
    int lineCount() const { return documentBreaks_ + pendingLines_ + 1; }

    // The start of the selection (the caret when nothing is selected).
    int SelStart() const;
    // Puts the caret at `position` (clamped to 0..textLength()) and clears the
    // selection. At the end this is cheap; elsewhere it applies the buffer
    // first and moves the visible caret at once.
    void setSelStart(int position);

    // The format of what setSelText inserts next. Colour is 0x00BBGGRR (red in
    // the lowest byte); the high byte is ignored. Defaults: the widget's font,
    // not bold, italic or underlined, black.
    void setSelFontName(const QString& family) { format_.family = family; }
    void setSelFontSize(double points) { format_.points = points; }
    void setSelBold(bool bold) { format_.bold = bold; }
    void setSelItalic(bool italic) { format_.italic = italic; }
    void setSelUnderline(bool underline) { format_.underline = underline; }
    void setSelColor(quint32 colour) { format_.colour = colour & 0xFFFFFF; }

    // Inserts `text` at the caret in the insertion format, replacing the
    // selection if there is one; the caret ends after it. Raises change().
    void setSelText(const QString& text);

    // Applies the buffered runs and the caret now. Safe to call at any time.
    void flush();

signals:
    // The text changed (an insertion, or old lines dropped). Emitted
    // synchronously, possibly before the buffered text reaches the document.
    void change();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct RunFormat {
        QString family;
        double points = 0;  // 0: the widget's font size
        bool bold = false;
        bool italic = false;
        bool underline = false;
        quint32 colour = 0;
        bool operator==(const RunFormat&) const = default;
    };
    struct Run {
        QTextCharFormat format;
        QString text;  // line breaks already "\n"
    };

    int documentLength() const;
    int openLineLength() const;
    const QTextCharFormat& charFormat();
    bool visibleToUser() const;
    void scheduleFlush();
    void flushText();
    bool dropOldestLines();

    RunFormat format_;
    // The last few formats built, so that alternating runs (a bold name, then
    // plain text) share their QTextCharFormat instead of building one per run.
    std::vector<std::pair<RunFormat, QTextCharFormat>> formatCache_;
    size_t nextCacheSlot_ = 0;

    int documentBreaks_ = 0;  // line breaks in the document, of either kind
    bool editing_ = false;    // the box's own edit, which counts its breaks itself
    std::vector<Run> pending_;
    int pendingLength_ = 0;
    int pendingLines_ = 0;
    int pendingTail_ = 0;  // characters after the last break in pending_
    // The caret is at the end of the text, but the widget's cursor has not
    // been put there yet (that waits for the next flush).
    bool caretAtEnd_ = false;
    QTimer flushTimer_;
    QElapsedTimer sinceFlush_;
    QPointer<QWidget> watchedWindow_;  // for its minimise and restore
};

}  // namespace platform
