// McListBox: the selection set and the current item's setter.
#include "listcontrol/items/mclistbox_p.h"

namespace listcontrol {

// Gives a position counted from 1, so that 0 can mean not selected. With items 4, 7 and 2 selected
// in that order, item 7 gives 2 and item 5 gives 0. SelItem() counts from 0 instead.
int McListBoxPrivate::selectionPosition(int index) const {
    const qsizetype at = state_.SelectedItems.indexOf(index);
    return at < 0 ? 0 : int(at) + 1;
}

// Keeps each index once, in the order of selection.
void McListBoxPrivate::addToSelection(int index) {
    if (!state_.SelectedItems.contains(index)) state_.SelectedItems.append(index);
}

int McListBox::SelItem(int position) const {
    if (position < 0 || position >= SelCount()) {
        throw McListBoxError(McListBoxError::OutOfRange,
                             "selection entry " + std::to_string(position) + " out of range");
    }
    return d->state_.SelectedItems[position];
}

// The current item stays selected.
void McListBox::ClearSelection() {
    d->resetSelection();
    d->addToSelection(d->state_.ListIndex);
    Redraw();
    emit SelChange();
}

void McListBox::SelectAll() {
    d->resetSelection();
    const int count = ListCount();
    d->state_.SelectedItems.reserve(count);
    // Appended directly: the set was just emptied and the indexes are distinct, so
    // addToSelection()'s search would only cost time.
    for (int i = 0; i < count; ++i) d->state_.SelectedItems.append(i);
    Redraw();
    emit SelChange();
}

void McListBox::setListIndex(int v) {
    // An index out of range is ignored silently, so -1 cannot be used to deselect.
    if (v > ListCount() - 1 || v < 0) return;
    d->state_.ListIndex = v;
    ScrollAdapter& sc = *d->scroll_;
    if (sc.ScrollBarVisible(Qt::Vertical)) {
        if (v < sc.ScrollValue(Qt::Vertical)) sc.SetScrollValue(Qt::Vertical, v);
        const int top = sc.ScrollValue(Qt::Vertical);
        // With a height of 100 and rows of 20, 5 rows fit: from top row 3, item 7 is in view and
        // item 8 scrolls. The test for a positive RowHeight prevents division by zero.
        if (d->state_.RowHeight > 0 && top + ScaleHeight() / d->state_.RowHeight <= v) {
            const int newTop = sc.ScrollValue(Qt::Vertical) == sc.ScrollMax(Qt::Vertical)
                                   ? sc.ScrollMax(Qt::Vertical)
                                   : v - d->state_.VisibleRows + 1;
            sc.SetScrollValue(Qt::Vertical, newTop);
        }
    }
    d->resetSelection();
    d->addToSelection(v);
    emit PropertyChanged(QStringLiteral("ListIndex"));
    d->clampListIndex();
    Redraw();
    emit SelChange();
}

}  // namespace listcontrol
