// ListAccessWatch: the accessibility events of a list, found by comparing
// what was told last with what the list shows now.
#include "listcontrol/access/accesswatch.h"

#include <QAccessible>
#include <algorithm>

#include "listcontrol/access/listaccessible.h"
#include "listcontrol/items/mclistbox_p.h"

namespace listcontrol {

namespace {

void send(McListBox& list, QAccessible::Event type, int child = -1) {
    QAccessibleEvent event(&list, type);
    if (child >= 0) event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

void ListAccessWatch::notify(McListBox& list) {
    if (!QAccessible::isActive()) {
        // Nobody listens: forget, so that a client that comes later does
        // not hear of changes that happened before it.
        known_ = false;
        return;
    }
    const int count = list.ListCount();
    const int current = list.ListIndex();
    QList<int> selected = McListBoxPrivate::get(list).state().SelectedItems;
    std::sort(selected.begin(), selected.end());
    // An entry past the end is kept by the list until the next press, but
    // names no item.
    selected.erase(std::lower_bound(selected.begin(), selected.end(), count), selected.end());
    const QString value = list.Text();
    const int first = McListBoxPrivate::get(list).topRow();
    QStringList shown;
    for (int row = first;
         row <= first + McListBoxPrivate::get(list).state().VisibleRows && row < count; ++row)
        shown << accessibleItemName(list, row);

    if (known_) {
        if (count != count_) {
            if (count < count_) {
                if (auto* iface = dynamic_cast<McListBoxAccessible*>(
                        QAccessible::queryAccessibleInterface(&list)))
                    iface->dropChildrenFrom(count);
            }
            QAccessibleTableModelChangeEvent reset(&list,
                                                   QAccessibleTableModelChangeEvent::ModelReset);
            QAccessible::updateAccessibility(&reset);
        }

        QList<int> added, removed;
        std::set_difference(selected.begin(), selected.end(), selected_.begin(), selected_.end(),
                            std::back_inserter(added));
        std::set_difference(selected_.begin(), selected_.end(), selected.begin(), selected.end(),
                            std::back_inserter(removed));
        if (added.size() + removed.size() > kMaxSelectionEvents) {
            send(list, QAccessible::SelectionWithin);
        } else {
            // Added first, as Qt's own views tell a selection that moved.
            for (const int row : added) send(list, QAccessible::SelectionAdd, row);
            for (const int row : removed) send(list, QAccessible::SelectionRemove, row);
        }

        // A new current item is where the focus went, while the list has it.
        if (list.hasFocus() && current >= 0 && current != current_)
            send(list, QAccessible::Focus, current);

        // Rows that show another text in the same place: an item renamed,
        // or the list sorted or shortened under an unmoved view.
        if (first == first_) {
            const qsizetype common = std::min(shown.size(), shown_.size());
            for (qsizetype i = 0; i < common; ++i)
                if (shown[i] != shown_[i]) send(list, QAccessible::NameChanged, first + int(i));
        }

        // The list's value is its current item's text.
        if (value != value_) {
            QAccessibleValueChangeEvent event(&list, value);
            QAccessible::updateAccessibility(&event);
        }
    }

    known_ = true;
    count_ = count;
    current_ = current;
    selected_ = std::move(selected);
    first_ = first;
    shown_ = std::move(shown);
    value_ = value;
}

}  // namespace listcontrol
