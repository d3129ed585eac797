// The list's items: one encoded string each, "text<%S%>icon<%S%>bold".
#pragma once

#include <QCollator>
#include <QCollatorSortKey>
#include <QList>
#include <QString>
#include <QStringView>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace listcontrol {

// One item of the store (below).
struct ItemStoreEntry {
    QString encoded;
    qsizetype textLength = 0;  // of piece 0
};
// An ordered store of encoded items, numbered from 0 here (the control's public
// numbering). Indexes are not checked: the control checks them and reports the
// errors. Each entry keeps the length of its text piece, so reading a text is
// a view into the encoded string, with no search and no copy: the console
// reads every text to find a leaving user.
class ItemStore {
public:
    static const QString kSeparator;  // "<%S%>"

    // text + "<%S%>" + icon in decimal + "<%S%>" + "True" or "False".
    static QString encode(const QString& text, int icon, bool bold);
    // Piece `n` of an encoded string split at every separator; an empty view
    // when the string has fewer pieces.
    static QStringView piece(const QString& encoded, int n);
    // The encoded string with piece `n` replaced; the other pieces, extra ones
    // included, stay as they are.
    static QString withPiece(const QString& encoded, int n, const QString& value);

    int count() const { return int(entries_.size()); }
    const QString& entry(int i) const { return entries_[i].encoded; }
    // Valid until the store changes.
    QStringView text(int i) const {
        const Entry& e = entries_[i];
        return QStringView(e.encoded).first(e.textLength);
    }

    void insert(int i, const QString& encoded);
    void append(const QString& encoded) { insert(count(), encoded); }
    void replace(int i, const QString& encoded);
    void removeAt(int i);
    void clear();

    // Stable sort of the whole encoded strings, compared without regard to
    // case in the locale's collation: ascending for -1, descending for 1; any
    // other order leaves the store as it is. Entries that compare equal keep
    // their relative order.
    //
    // The list sorts at every refresh and after every removal, with up to
    // 20000 entries, so the store remembers how much of it is still in the
    // order of the last sort: a removal keeps that order, an addition at the
    // end leaves the front sorted. Only the unsorted tail is sorted (by
    // collation keys) and merged in, which gives the very order a full stable
    // sort gives. The keys live only for the sort: kept, they would cost each
    // entry about 100 bytes for as long as it is listed. A few new entries
    // find their places in the front by binary search, comparing texts; many
    // are merged by keys made for the front as well, whichever compares less.
    // The collation is that of the default locale at the time of the sort.
    //
    // With `most` given, only that many entries of the unsorted tail, the
    // first ones in store order, are sorted into the front, and the rest of
    // the tail stays after it as it was: sorting the tail slice by slice ends
    // in the very order one whole sort gives, and no step costs more than its
    // slice's keys, its binary searches and one pass of moves over the store
    // (with a slice small beside the front). Returns how many entries are
    // still unsorted: 0 when the store is in order, or for an order that sorts
    // nothing.
    int sort(int order, int most = std::numeric_limits<int>::max());

private:
    using Entry = ItemStoreEntry;
    // A collation key: the locale's key, or in the C locale the case-folded
    // code points (which is how that locale compares).
    struct SortKey {
        std::optional<QCollatorSortKey> collated;
        std::u32string folded;
    };
    struct Keyed;
    static Entry makeEntry(const QString& encoded);
    void unsortedFrom(int i) { sortedCount_ = std::min(sortedCount_, i); }
    // Sets up the collator for the default locale; a new locale unsorts the store.
    void prepareCollation();
    SortKey makeKey(const QString& encoded) const;
    int compareKeys(const SortKey& a, const SortKey& b) const;
    // The same order as the keys give, without keeping any.
    int compareTexts(const QString& a, const QString& b) const;

    // Entries are held by value, one allocation each (the encoded string),
    // which matters with one entry per connected user. QList moves them as
    // plain bytes on an insertion or a removal in the middle.
    QList<Entry> entries_;
    std::unique_ptr<QCollator> collator_;
    bool plainLocale_ = false;  // the C locale: case-insensitive code point order
    int sortedCount_ = 0;       // entries [0, sortedCount_) are in sortedOrder_
    int sortedOrder_ = 0;
};

// The icon piece read as a signed 32-bit decimal number, as the control reads
// it: optional spaces around an optional sign and digits. Throws McListBoxError
// (13 when it is not a number, 6 when it does not fit in 32 bits).
int parseIconPiece(QStringView piece);

}  // namespace listcontrol

Q_DECLARE_TYPEINFO(listcontrol::ItemStoreEntry, Q_RELOCATABLE_TYPE);
