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

int ItemStore::compareTexts(const QString& a, const QString& b) const {
    // The locale's keys compare as its collator compares the texts.
    if (plainLocale_) return makeKey(a).folded.compare(makeKey(b).folded);
    return collator_->compare(a, b);
}

struct ItemStore::Keyed {
    Entry entry;
    SortKey key;
};

void ItemStore::sort(int order) {
    if (order != -1 && order != 1) return;
    prepareCollation();
    if (order != sortedOrder_) {
        sortedOrder_ = order;
        sortedCount_ = 0;
    }
    const std::size_t n = entries_.size();
    const std::size_t front = std::size_t(sortedCount_);
    if (front == n) return;
    const auto before = [this, order](const Keyed& a, const Keyed& b) {
        const int cmp = compareKeys(a.key, b.key);
        return order == -1 ? cmp < 0 : cmp > 0;
    };

    std::vector<Keyed> tail;
    tail.reserve(n - front);
    for (std::size_t i = front; i < n; ++i) {
        SortKey key = makeKey(entries_[i].encoded);
        tail.push_back({std::move(entries_[i]), std::move(key)});
    }
    std::stable_sort(tail.begin(), tail.end(), before);
    entries_.resize(front);

    QList<Entry> merged;
    merged.reserve(n);
    if (tail.size() * std::size_t(std::bit_width(front)) < front) {
        // Each new entry goes after the front's entries that it does not sort
        // before, so on ties the sorted front comes first, as it came first
        // in the store; the places rise with the tail's order.
        auto from = entries_.begin();
        for (Keyed& k : tail) {
            const auto at =
                std::upper_bound(from, entries_.end(), k.entry, [&](const auto& a, const auto& b) {
                    const int cmp = compareTexts(a.encoded, b.encoded);
                    return order == -1 ? cmp < 0 : cmp > 0;
                });
            std::move(from, at, std::back_inserter(merged));
            merged.push_back(std::move(k.entry));
            from = at;
        }
        std::move(from, entries_.end(), std::back_inserter(merged));
    } else {
        std::vector<Keyed> sorted;
        sorted.reserve(front);
        for (Entry& e : entries_) {
            SortKey key = makeKey(e.encoded);
            sorted.push_back({std::move(e), std::move(key)});
        }
        // On ties the sorted front comes first.
        auto a = sorted.begin(), b = tail.begin();
        while (a != sorted.end() || b != tail.end()) {
            const bool takeTail = a == sorted.end() || (b != tail.end() && before(*b, *a));
            merged.push_back(std::move(takeTail ? (b++)->entry : (a++)->entry));
        }
    }
    entries_ = std::move(merged);
    sortedCount_ = count();
}

void McListBoxPrivate::sortItems(int order) {
    if (!state_.plainList() || order == 0) return;
    store_.sort(order);
}

}  // namespace listcontrol
