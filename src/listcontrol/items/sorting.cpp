// Ordering of the item store: a stable, case-insensitive, locale-aware sort.
#include <QCollator>
#include <algorithm>
#include <bit>
#include <iterator>

#include "listcontrol/items/mclistbox_p.h"

namespace listcontrol {

void ItemStore::prepareCollation() {
    const QLocale locale;
    if (collator_ && collator_->locale() == locale) return;
    collator_ = std::make_unique<QCollator>(locale);
    collator_->setCaseSensitivity(Qt::CaseInsensitive);
    // The C locale compares texts by code point with case folded, and Qt's
    // sortKey() there ignores the case setting, so that order is keyed here.
    plainLocale_ = locale.language() == QLocale::C;
    sortedCount_ = 0;
}

ItemStore::SortKey ItemStore::makeKey(const QString& encoded) const {
    SortKey key;
    if (plainLocale_) {
        for (char32_t c : encoded.toUcs4()) key.folded += QChar::toCaseFolded(c);
    } else {
        key.collated = collator_->sortKey(encoded);
    }
    return key;
}

int ItemStore::compareKeys(const SortKey& a, const SortKey& b) const {
    if (plainLocale_) return a.folded.compare(b.folded);
    return a.collated->compare(*b.collated);
}

namespace {

// The code point at `i` of `s`, a lone surrogate as itself; `i` moves past it.
char32_t nextCodePoint(const QString& s, qsizetype& i) {
    const char16_t c = s[i++].unicode();
    if (QChar::isHighSurrogate(c) && i < s.size() && QChar::isLowSurrogate(s[i].unicode())) {
        return QChar::surrogateToUcs4(c, s[i++].unicode());
    }
    return c;
}

// The case-folded code points of the two texts compared in place, as their
// folded keys compare, without making them.
int compareFolded(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = QChar::toCaseFolded(nextCodePoint(a, i));
        const char32_t y = QChar::toCaseFolded(nextCodePoint(b, j));
        if (x != y) return x < y ? -1 : 1;
    }
    return i < a.size() ? 1 : j < b.size() ? -1 : 0;
}

}  // namespace

int ItemStore::compareTexts(const QString& a, const QString& b) const {
    // The locale's keys compare as its collator compares the texts.
    if (plainLocale_) return compareFolded(a, b);
    return collator_->compare(a, b);
}

struct ItemStore::Keyed {
    Entry entry;
    SortKey key;
};

int ItemStore::sort(int order, int most) {
    if (order != -1 && order != 1) return 0;
    prepareCollation();
    if (order != sortedOrder_) {
        sortedOrder_ = order;
        sortedCount_ = 0;
    }
    const std::size_t n = entries_.size();
    const std::size_t front = std::size_t(sortedCount_);
    const std::size_t end = front + std::min(n - front, std::size_t(std::max(most, 0)));
    if (front == end) return int(n - end);
    const auto before = [this, order](const Keyed& a, const Keyed& b) {
        const int cmp = compareKeys(a.key, b.key);
        return order == -1 ? cmp < 0 : cmp > 0;
    };

    // The front is in order and came first in the store, the slice taken now
    // follows it in store order: merged with the front first on ties, the two
    // are in the order one stable sort of both gives.
    std::vector<Keyed> tail;
    tail.reserve(end - front);
    for (std::size_t i = front; i < end; ++i) {
        SortKey key = makeKey(entries_[i].encoded);
        tail.push_back({std::move(entries_[i]), std::move(key)});
    }
    std::stable_sort(tail.begin(), tail.end(), before);
    const auto frontEnd = entries_.begin() + qsizetype(front);

    QList<Entry> merged;
    merged.reserve(n);
    if (tail.size() * std::size_t(std::bit_width(front)) < front) {
        // Each new entry goes after the front's entries that it does not sort
        // before, so on ties the sorted front comes first, as it came first
        // in the store; the places rise with the tail's order.
        auto from = entries_.begin();
        for (Keyed& k : tail) {
            const auto at =
                std::upper_bound(from, frontEnd, k.entry, [&](const auto& a, const auto& b) {
                    const int cmp = compareTexts(a.encoded, b.encoded);
                    return order == -1 ? cmp < 0 : cmp > 0;
                });
            std::move(from, at, std::back_inserter(merged));
            merged.push_back(std::move(k.entry));
            from = at;
        }
        std::move(from, frontEnd, std::back_inserter(merged));
    } else {
        std::vector<Keyed> sorted;
        sorted.reserve(front);
        for (auto e = entries_.begin(); e != frontEnd; ++e) {
            SortKey key = makeKey(e->encoded);
            sorted.push_back({std::move(*e), std::move(key)});
        }
        // On ties the sorted front comes first.
        auto a = sorted.begin(), b = tail.begin();
        while (a != sorted.end() || b != tail.end()) {
            const bool takeTail = a == sorted.end() || (b != tail.end() && before(*b, *a));
            merged.push_back(std::move(takeTail ? (b++)->entry : (a++)->entry));
        }
    }
    // The rest of the tail stays after the front, in store order.
    std::move(entries_.begin() + qsizetype(end), entries_.end(), std::back_inserter(merged));
    entries_ = std::move(merged);
    sortedCount_ = int(end);
    return int(n - end);
}

void McListBoxPrivate::sortItems(int order) {
    if (!state_.plainList() || order == 0) return;
    store_.sort(order);
}

int McListBoxPrivate::sortSomeItems(int order, int most) {
    if (!state_.plainList() || order == 0) return 0;
    return store_.sort(order, most);
}

}  // namespace listcontrol
