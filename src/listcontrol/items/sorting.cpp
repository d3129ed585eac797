// Ordering of the item store: a stable, case-insensitive, locale-aware sort.
#include <QCollator>
#include <algorithm>

#include "listcontrol/items/itemstore.h"

namespace {

const QCollator& collator() {
    static const QCollator c = [] {
        QCollator made;  // the default locale
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return c;
}

}  // namespace

void ItemStore::sort(int order) {
    if (order != -1 && order != 1) return;
    const QCollator& c = collator();
    if (order == -1) {
        std::stable_sort(entries_.begin(), entries_.end(), [&](const Entry& a, const Entry& b) {
            return c.compare(a.encoded, b.encoded) < 0;
        });
    } else {
        std::stable_sort(entries_.begin(), entries_.end(), [&](const Entry& a, const Entry& b) {
            return c.compare(a.encoded, b.encoded) > 0;
        });
    }
}

#include "listcontrol/items/mclistbox.h"

void McListBox::SortItems(int order) {
    if (state_.Mode != 0 || order == 0) return;
    store_.sort(order);
}
