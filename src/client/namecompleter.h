// NameCompleter: Tab completion of user names in the message box.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace client {

// The word before the cursor is the start of a name (letters compared without
// regard to case). One matching name replaces it; with several, the first
// Tab gives the first in alphabetical order and each further Tab, with the
// text and cursor as the last one left them, the next, round and round. A
// name completed at the start of the line gets ": " after it, as one
// addresses someone; elsewhere a space, unless one follows already.
class NameCompleter {
public:
    struct Result {
        QString text;
        int cursor = 0;
    };

    // The completed text and where the cursor goes; nothing when there is no
    // word before the cursor or no name starts with it (Tab then does what
    // it does elsewhere).
    std::optional<Result> complete(const QString& text, int cursor, const QStringList& names);

private:
    // The cycle in progress: where the completed word starts, the names that
    // matched it, the one to give next, and the text the last Tab left.
    int start_ = 0;
    QStringList matches_;
    int next_ = 0;
    QString lastText_;
    int lastCursor_ = -1;
};

}  // namespace client
