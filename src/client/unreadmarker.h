// UnreadMarker: the one "new messages" line of the chat client's log.
#pragma once

#include <QTextCursor>

namespace platform {
class RichTextBox;
}

namespace client {

struct LogColours;

// Marks where the user stopped reading: placed at the end of the log, above
// the first message of a spell away, and taken from where it stood after the
// spell before, so the log holds one marker however often the user looks away.
class UnreadMarker {
public:
    explicit UnreadMarker(platform::RichTextBox* log) : log_(log) {}
    // Removes the marker's line from where it is and writes it at the end.
    void place(const LogColours& colours);

private:
    platform::RichTextBox* log_;
    // Selects the marker's line with its break. A cursor of the document
    // moves with the text before it, as when the log drops its oldest lines;
    // when those take the marker with them, the selection comes out empty.
    QTextCursor line_;
};

}  // namespace client
