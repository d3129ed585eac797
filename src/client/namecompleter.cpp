/*
 * Completes the word left of the cursor; called again with its own last output, it steps on to the
 * next match instead. The matches and the word's start are kept between calls, so a running cycle
 * ignores `names`.
 */
#include "client/namecompleter.h"

#include <algorithm>

namespace client {

std::optional<NameCompleter::Result> NameCompleter::complete(const QString& text, int cursor,
                                                             const QStringList& names) {
    cursor = std::clamp(cursor, 0, int(text.size()));
    // Names Anna and Andy, text "an": the first call gives "Andy: " with the cursor at 6, the
    // second, given just that, "Anna: ".
    const bool cycling = !matches_.isEmpty() && text == lastText_ && cursor == lastCursor_;
    if (!cycling) {
        int start = cursor;
        while (start > 0 && !text[start - 1].isSpace()) --start;
        const QString word = text.mid(start, cursor - start);
        if (word.isEmpty()) return std::nullopt;
        QStringList matches;
        for (const QString& name : names)
            if (name.startsWith(word, Qt::CaseInsensitive)) matches << name;
        if (matches.isEmpty()) return std::nullopt;
        std::sort(matches.begin(), matches.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
        // Exact repeats only: "Bob" and "bob" both stay.
        matches.removeDuplicates();
        start_ = start;
        matches_ = matches;
        next_ = 0;
    }
    const QString rest = text.mid(cursor);
    const QString& name = matches_[next_];
    next_ = (next_ + 1) % int(matches_.size());
    QString suffix = start_ == 0 ? QStringLiteral(": ") : QStringLiteral(" ");
    // Before an existing space ": " shrinks to ":", so the spaces don't double.
    if (!rest.isEmpty() && rest[0].isSpace()) suffix.chop(1);
    Result result;
    result.text = text.left(start_) + name + suffix + rest;
    result.cursor = start_ + int(name.size() + suffix.size());
    lastText_ = result.text;
    lastCursor_ = result.cursor;
    return result;
}

}  // namespace client
