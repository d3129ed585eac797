// The encoded item store and the reading of its pieces.
#include "listcontrol/items/itemstore.h"

#include <limits>

#include "listcontrol/items/listboxerror.h"

namespace listcontrol {

// Builds and takes apart the encoded strings and keeps the entries that hold them. Insertions and
// replacements pass through makeEntry, so the stored text length matches the string, and edits
// lower sortedCount_ so that it covers only a front still in order.
const QString ItemStore::kSeparator = QStringLiteral("<%S%>");

QString ItemStore::encode(const QString& text, int icon, bool bold) {
    return text + kSeparator + QString::number(icon) + kSeparator +
           (bold ? QStringLiteral("True") : QStringLiteral("False"));
}

// The view points into `encoded`, which must outlive it. For "Ann<%S%>3<%S%>True" and n = 1, the
// separator at 3 moves start to 8, the next one is at 9, and the view is "3".
QStringView ItemStore::piece(const QString& encoded, int n) {
    qsizetype start = 0;
    for (int k = 0; k < n; ++k) {
        const qsizetype at = encoded.indexOf(kSeparator, start);
        if (at < 0) return {};
        start = at + kSeparator.size();
    }
    qsizetype end = encoded.indexOf(kSeparator, start);
    if (end < 0) end = encoded.size();
    return QStringView(encoded).mid(start, end - start);
}

QString ItemStore::withPiece(const QString& encoded, int n, const QString& value) {
    QStringList pieces = encoded.split(kSeparator);
    while (pieces.size() <= n) pieces.append(QString());
    pieces[n] = value;
    return pieces.join(kSeparator);
}

ItemStore::Entry ItemStore::makeEntry(const QString& encoded) {
    return Entry{encoded, piece(encoded, 0).size()};
}

void ItemStore::insert(int i, const QString& encoded) {
    entries_.insert(i, makeEntry(encoded));
    // Appending to a fully sorted store of 10 keeps sortedCount_ at 10, while inserting at 4 cuts
    // it to 4.
    unsortedFrom(i);
}

void ItemStore::replace(int i, const QString& encoded) {
    entries_[i] = makeEntry(encoded);
    unsortedFrom(i);
}

void ItemStore::removeAt(int i) {
    entries_.removeAt(i);
    if (i < sortedCount_) --sortedCount_;  // removing keeps the order
}

void ItemStore::clear() {
    entries_.clear();
    sortedCount_ = 0;
}

int parseIconPiece(QStringView piece) {
    const QStringView s = piece.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
    if (i == s.size()) {
        throw McListBoxError(McListBoxError::TypeMismatch, "icon piece is not a number");
    }
    qint64 value = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < u'0' || s[i] > u'9') {
            throw McListBoxError(McListBoxError::TypeMismatch, "icon piece is not a number");
        }
        value = value * 10 + (s[i].unicode() - u'0');
        // Checking after each digit keeps the 64-bit value from overflowing on long input. The
        // extra 1 lets 2147483648 through for the sake of -2147483648; without a minus sign it is
        // rejected after the loop.
        if (value > qint64(std::numeric_limits<int>::max()) + 1) {
            throw McListBoxError(McListBoxError::Overflow, "icon number does not fit 32 bits");
        }
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max()) {
        throw McListBoxError(McListBoxError::Overflow, "icon number does not fit 32 bits");
    }
    return int(value);
}

}  // namespace listcontrol
