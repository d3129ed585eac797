#include "platform/richtextbox.h"

#include <QColor>
#include <QEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace platform {

namespace {

constexpr size_t kFormatCacheSize = 4;

QColor fromBgr(quint32 colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

bool isBreak(QChar c) {
    // What QTextCursor::insertText starts a new block at (line feed, carriage
    // return, the paragraph separator and the two frame marks), and the line
    // separator, which breaks the line inside a block: the box's own lines
    // are held apart by it, so a writer's must count as a line too.
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator ||
           c == QChar::LineSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

int separators(const QString& text) {
    return int(text.count(QChar::LineSeparator));
}

// The line breaks in the document before `position`: each block's line
// separators and the break that ends it. Walks the blocks from the first, so
// it costs what lies before `position`.
int breaksBefore(const QTextDocument& doc, int position) {
    int breaks = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int end = block.position() + block.length();  // after its break
        if (end > position) {
            return breaks + separators(block.text().left(position - block.position()));
        }
        breaks += separators(block.text()) + 1;
    }
    return breaks;
}

// Where line `line` (counted from 0) of the document starts.
int lineStart(const QTextDocument& doc, int line) {
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const int inBlock = separators(text) + 1;
        if (line < inBlock) {
            qsizetype at = 0;
            for (int i = 0; i < line; ++i) at = text.indexOf(QChar::LineSeparator, at) + 1;
            return block.position() + int(at);
        }
        line -= inBlock;
    }
    return doc.characterCount() - 1;
}

// The start of the first whole line at or after `position`.
int wholeLineFrom(const QTextDocument& doc, int position) {
    const QTextBlock block = doc.findBlock(position);
    const int at = position - block.position();
    const QString text = block.text();
    if (at == 0 || text.at(at - 1) == QChar::LineSeparator) return position;
    const qsizetype next = text.indexOf(QChar::LineSeparator, at);
    if (next >= 0) return block.position() + int(next) + 1;
    return block.next().isValid() ? block.next().position() : doc.characterCount() - 1;
}

// The length of the line the cursor is in, which may share its block.
int lineLengthAt(const QTextCursor& cursor) {
    const QString text = cursor.block().text();
    const int at = cursor.positionInBlock();
    const qsizetype start = at > 0 ? text.lastIndexOf(QChar::LineSeparator, at - 1) + 1 : 0;
    qsizetype end = text.indexOf(QChar::LineSeparator, at);
    if (end < 0) end = text.size();
    return int(end - start);
}

constexpr QChar kEllipsis(0x2026);

struct Normalised {
    QString text;
    int lines = 0;  // line breaks in text
    int tail = 0;   // characters after the last break
};

// Every line end becomes "\n", and CR LF counts as one, so that the text is
// what the document will hold, character for character. A line that would
// pass maxLine characters (the open line holding `column` already) keeps
// maxLine and gets an ellipsis; the rest of it is skipped. One pass, and the
// result holds at most maxLine + 1 characters a line.
Normalised normalise(const QString& text, int column, int maxLine) {
    Normalised out;
    out.text.reserve(std::min<qsizetype>(text.size(), qsizetype(maxLine) + 2));
    const QChar* const begin = text.constData();
    const QChar* const end = begin + text.size();
    const QChar* from = begin;
    while (from != end) {
        // The characters up to the next line end, as many as fit.
        const QChar* lineEnd = std::find_if(from, end, isBreak);
        const qsizetype room = std::max(0, maxLine - column);
        const qsizetype length = lineEnd - from;
        out.text.append(from, std::min(length, room));
        if (length > room && column <= maxLine) {
            out.text += kEllipsis;
            column = maxLine + 1;
        } else {
            column += int(std::min(length, room));
        }
        if (lineEnd == end) break;
        if (*lineEnd == u'\r' && lineEnd + 1 != end && lineEnd[1] == u'\n') ++lineEnd;
        out.text += u'\n';
        ++out.lines;
        column = 0;
        from = lineEnd + 1;
    }
    out.tail = out.lines > 0 ? int(out.text.size() - out.text.lastIndexOf(u'\n') - 1)
                             : int(out.text.size());
    return out;
}

}  // namespace

RichTextBox::RichTextBox(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    // Read-only, but the caret and the selection still work for the operator.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // An undo history would hold every line ever written, trimmed or not.
    setUndoRedoEnabled(false);
    formatCache_.reserve(kFormatCacheSize);
    flushTimer_.setSingleShot(true);
    connect(&flushTimer_, &QTimer::timeout, this, [this] {
        if (visibleToUser()) flush();  // else the window's restore flushes
    });
    // The box's own edits keep the count of breaks as they go; an edit through
    // the view's own interface (clear(), say) has it counted again.
    connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (!editing_ && (removed > 0 || added > 0)) {
            documentBreaks_ = breaksBefore(*document(), documentLength());
        }
    });
}

int RichTextBox::documentLength() const {
    // characterCount() includes the separator after the last block.
    return document()->characterCount() - 1;
}

QString RichTextBox::Text() const {
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    for (const Run& run : pending_) text += run.text;
    return text;
}

int RichTextBox::SelStart() const {
    if (caretAtEnd_) return textLength();
    return textCursor().selectionStart();
}

void RichTextBox::setSelStart(int position) {
    const int length = textLength();
    position = std::clamp(position, 0, length);
    if (position == length) {
        caretAtEnd_ = true;
        scheduleFlush();
        return;
    }
    flush();
    // The flush may have dropped old lines: the position meant the same text.
    position = std::max(0, position - (length - textLength()));
    QTextCursor cursor = textCursor();
    cursor.setPosition(position);
    setTextCursor(cursor);
}

const QTextCharFormat& RichTextBox::charFormat() {
    for (const auto& [key, built] : formatCache_) {
        if (key == format_) return built;
    }
    QTextCharFormat built;
    if (!format_.family.isEmpty()) built.setFontFamilies(QStringList{format_.family});
    if (format_.points > 0) built.setFontPointSize(format_.points);
    built.setFontWeight(format_.bold ? QFont::Bold : QFont::Normal);
    built.setFontItalic(format_.italic);
    built.setFontUnderline(format_.underline);
    built.setForeground(fromBgr(format_.colour));
    if (formatCache_.size() < kFormatCacheSize) {
        formatCache_.emplace_back(format_, built);
        return formatCache_.back().second;
    }
    auto& slot = formatCache_[nextCacheSlot_];
    nextCacheSlot_ = (nextCacheSlot_ + 1) % kFormatCacheSize;
    slot = {format_, built};
    return slot.second;
}

int RichTextBox::openLineLength() const {
    if (pendingLines_ > 0) return pendingTail_;
    const QString last = document()->lastBlock().text();
    return int(last.size() - last.lastIndexOf(QChar::LineSeparator) - 1) + pendingLength_;
}

void RichTextBox::setSelText(const QString& text) {
    const QTextCharFormat& format = charFormat();

    // The buffer only ever grows at the end of the text, behind a caret that
    // is there too. The operator's click may have put the widget's caret into
    // the document meanwhile: then the buffer goes in first, and the text at
    // that caret.
    if (!caretAtEnd_) flushText();  // may raise change(), whose handler may move the caret
    if (!caretAtEnd_) {
        QTextCursor cursor = textCursor();
        if (cursor.hasSelection() || cursor.position() != documentLength()) {
            // Counted from the length of the line the caret is in.
            const Normalised cut = normalise(text, lineLengthAt(cursor), kMaxLineChars);
            const QString replaced = cursor.selectedText();
            {
                const QScopedValueRollback<bool> ours(editing_, true);
                cursor.insertText(cut.text, format);
            }
            documentBreaks_ +=
                cut.lines - separators(replaced) - int(replaced.count(QChar::ParagraphSeparator));
            setTextCursor(cursor);
            dropOldestLines();  // the log's bounds hold wherever its lines go in
            emit change();
            return;
        }
    }
    const Normalised line = normalise(text, openLineLength(), kMaxLineChars);
    if (line.text.isEmpty()) return;

    if (!pending_.empty() && pending_.back().format == format) {
        pending_.back().text += line.text;
    } else {
        pending_.push_back({format, line.text});
    }
    pendingLength_ += int(line.text.size());
    pendingTail_ = line.lines > 0 ? line.tail : pendingTail_ + line.tail;
    pendingLines_ += line.lines;
    caretAtEnd_ = true;
    scheduleFlush();
    emit change();
}

void RichTextBox::scheduleFlush() {
    // However many lines one turn of the loop writes, the buffer holds a
    // batch at most: beyond that it goes in (and old lines out) at once.
    const bool batchFull = pendingLines_ >= kHiddenBatchLines ||
                           pendingLength_ >= kHiddenBatchLines * (kMaxLineChars + 2);
    if (!visibleToUser()) {
        // Nobody sees the box: the caret waits for it to be shown again, and
        // the text goes in by large batches, which cost the least per line.
        if (batchFull) flushText();
        return;
    }
    if (batchFull) flushText();
    if (flushTimer_.isActive()) return;
    const qint64 gap = sinceFlush_.isValid() ? kFlushGapMs - sinceFlush_.elapsed() : 0;
    flushTimer_.start(static_cast<int>(std::max<qint64>(gap, 0)));
}

void RichTextBox::flush() {
    flushTimer_.stop();
    sinceFlush_.start();
    flushText();
    if (caretAtEnd_) {
        caretAtEnd_ = false;
        QTextCursor cursor = textCursor();
        cursor.movePosition(QTextCursor::End);
        setTextCursor(cursor);
        // The caret's line may be in sight only in part; a log at its end
        // shows its end.
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    }
}

void RichTextBox::flushText() {
    if (pending_.empty()) return;
    // Lines share blocks, kLinesPerBlock to a block, held apart by line
    // separators: a block and its layout cost some 500 bytes, which one per
    // line made the larger part of what a full log holds. A block of long
    // lines ends sooner, at kBlockChars, so that laying out the last block
    // again stays cheap: a line as long as that has a block of its own.
    QTextDocument* doc = document();
    const QString lastBlock = doc->lastBlock().text();
    int closedInBlock = separators(lastBlock);
    qsizetype blockChars = lastBlock.size();
    // One edit for the whole batch: the layout and the view hear of one
    // change at the end of the document, not of one per run.
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    {
        const QScopedValueRollback<bool> ours(editing_, true);
        cursor.beginEditBlock();
        for (Run& run : pending_) {
            QChar* const text = run.text.data();
            for (qsizetype i = 0; i < run.text.size(); ++i, ++blockChars) {
                if (text[i] != u'\n') continue;
                if (closedInBlock < kLinesPerBlock - 1 && blockChars < kBlockChars) {
                    text[i] = QChar::LineSeparator;
                    ++closedInBlock;
                } else {
                    closedInBlock = 0;  // the block ends here
                    blockChars = -1;
                }
            }
            cursor.insertText(run.text, run.format);
        }
        cursor.endEditBlock();
    }
    documentBreaks_ += pendingLines_;
    pending_.clear();
    pendingLength_ = 0;
    pendingLines_ = 0;
    pendingTail_ = 0;
    if (dropOldestLines()) emit change();
}

bool RichTextBox::dropOldestLines() {
    QTextDocument* doc = document();
    // Each line break ends a whole line; after the last comes the open
    // (usually empty) line. The first line kept is the later of the two that
    // each bound asks for.
    int dropped = std::max(documentBreaks_ - kKeptLines, 0);  // whole lines, so breaks
    int keepFrom = dropped > 0 ? lineStart(*doc, dropped) : 0;
    const int overChars = documentLength() - kKeptChars;
    if (overChars > 0) {
        // The line holding the first character within the budget is partly
        // over it: keep from the next whole line.
        const int fromBudget = wholeLineFrom(*doc, overChars);
        if (fromBudget > keepFrom) {
            keepFrom = fromBudget;
            dropped = breaksBefore(*doc, keepFrom);
        }
    }
    if (keepFrom <= 0) return false;
    const QScopedValueRollback<bool> ours(editing_, true);
    // Not the document's own maximumBlockCount: it selects the blocks to drop
    // by moving a cursor block by block, which lays out every one of them.
    // Inside an edit block, setPosition does no layout at all.
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    cursor.setPosition(keepFrom, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
    // The removed text stays in the document's buffer until it is compacted,
    // which switching undo off (again) does once enough of it is garbage.
    doc->setUndoRedoEnabled(false);
    documentBreaks_ -= dropped;
    return true;
}

bool RichTextBox::visibleToUser() const {
    // A minimised window's widgets stay "visible" to Qt.
    return isVisible() && !window()->isMinimized();
}

void RichTextBox::showEvent(QShowEvent* event) {
    QPlainTextEdit::showEvent(event);
    // Restoring a minimised window does not always show its children again,
    // so the box watches the window's state itself.
    if (watchedWindow_ != window()) {
        if (watchedWindow_) watchedWindow_->removeEventFilter(this);
        watchedWindow_ = window();
        watchedWindow_->installEventFilter(this);
    }
    if (visibleToUser()) flush();
}

bool RichTextBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedWindow_ && event->type() == QEvent::WindowStateChange &&
        visibleToUser()) {
        flush();
    }
    return QPlainTextEdit::eventFilter(watched, event);
}

// Keys move the caret from where it logically is, so they see the whole text.
void RichTextBox::keyPressEvent(QKeyEvent* event) {
    flush();
    QPlainTextEdit::keyPressEvent(event);
}

// A click lands in the text the operator sees, so it does not flush; it puts
// the caret where the operator clicked, in place of the end.
void RichTextBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) caretAtEnd_ = false;
    QPlainTextEdit::mousePressEvent(event);
}

}  // namespace platform
