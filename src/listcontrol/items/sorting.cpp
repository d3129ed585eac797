// Ordering of the item store: a stable, case-insensitive, locale-aware sort.
#include <QCollator>
#include <algorithm>

#include "listcontrol/items/itemstore.h"
#include "listcontrol/items/mclistbox.h"

void ItemStore::prepareCollation() {
    const QLocale locale;
    if (collator_ && collator_->locale() == locale) return;
    collator_ = std::make_unique<QCollator>(locale);
    collator_->setCaseSensitivity(Qt::CaseInsensitive);
    // The C locale compares texts by code point with case folded, and Qt's
    // sortKey() there ignores the case setting, so that order is keyed here.
    plainLocale_ = locale.language() == QLocale::C;
    for (auto& e : entries_) e->hasKey = false;
    sortedCount_ = 0;
}

void ItemStore::makeKey(Entry& entry) const {
    if (plainLocale_) {
        entry.foldedKey.clear();
        for (char32_t c : entry.encoded.toUcs4()) entry.foldedKey += QChar::toCaseFolded(c);
    } else {
        entry.key = collator_->sortKey(entry.encoded);
    }
    entry.hasKey = true;
}

int ItemStore::compareKeys(const Entry& a, const Entry& b) const {
    if (plainLocale_) return a.foldedKey.compare(b.foldedKey);
    return a.key->compare(*b.key);
}

void ItemStore::sort(int order) {
    if (order != -1 && order != 1) return;
    prepareCollation();
    if (order != sortedOrder_) {
        sortedOrder_ = order;
        sortedCount_ = 0;
    }
    if (sortedCount_ == count()) return;

    for (auto it = entries_.begin() + sortedCount_; it != entries_.end(); ++it) {
        if (!(*it)->hasKey) makeKey(**it);
    }
    const auto before = [this, order](const std::unique_ptr<Entry>& a,
                                      const std::unique_ptr<Entry>& b) {
        const int cmp = compareKeys(*a, *b);
        return order == -1 ? cmp < 0 : cmp > 0;
    };
    const auto middle = entries_.begin() + sortedCount_;
    std::stable_sort(middle, entries_.end(), before);
    // On ties the sorted front comes first, as it came first in the store.
    std::inplace_merge(entries_.begin(), middle, entries_.end(), before);
    sortedCount_ = count();
}

void McListBox::sortItems(int order) {
    if (!state_.plainList() || order == 0) return;
    store_.sort(order);
}
