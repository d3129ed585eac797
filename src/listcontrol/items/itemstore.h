// The list's items: one encoded string each, "text<%S%>icon<%S%>bold".
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// An ordered store of encoded items, numbered from 0 here (the control's public
// numbering). Indexes are not checked: the control checks them and reports the
// errors. The text piece of every entry is kept split off, so reading a text is
// a reference-count increment; the console reads every text once per join.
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
    const QString& text(int i) const { return entries_[i].text; }

    void insert(int i, const QString& encoded);
    void append(const QString& encoded) { insert(count(), encoded); }
    void replace(int i, const QString& encoded);
    void removeAt(int i);
    void clear();

    // Stable sort of the whole encoded strings, compared without regard to
    // case in the locale's collation: ascending for -1, descending for 1; any
    // other order leaves the store as it is. Entries that compare equal keep
    // their relative order.
    void sort(int order);

private:
    struct Entry {
        QString encoded;
        QString text;  // piece 0 of encoded
    };
    static Entry makeEntry(const QString& encoded);

    QList<Entry> entries_;
};

// The icon piece read as a signed 32-bit decimal number, as the control reads
// it: optional spaces around an optional sign and digits. Throws McListBoxError
// (13 when it is not a number, 6 when it does not fit in 32 bits).
int parseIconPiece(QStringView piece);
