// McListBox: the selection set and the current item's setter.
#include "listcontrol/input/scrolladapter.h"
#include "listcontrol/items/mclistbox.h"

int McListBox::selectionPosition(int index) const {
    const qsizetype at = state_.SelectedItems.indexOf(index);
    return at < 0 ? 0 : int(at) + 1;
}

void McListBox::addToSelection(int index) {
    if (!state_.SelectedItems.contains(index)) state_.SelectedItems.append(index);
}

int McListBox::SelItem(int position) const {
    if (position < 0 || position >= SelCount()) {
        throw McListBoxError(McListBoxError::OutOfRange,
                             "selection entry " + std::to_string(position) + " out of range");
    }
    return state_.SelectedItems[position];
}

void McListBox::ClearSelection() {
    resetSelection();
    addToSelection(state_.ListIndex);
    Redraw();
    emit SelChange();
}

void McListBox::SelectAll() {
    resetSelection();
    const int count = ListCount();
    state_.SelectedItems.reserve(count);
    for (int i = 0; i < count; ++i) state_.SelectedItems.append(i);
    Redraw();
    emit SelChange();
}

void McListBox::setListIndex(int v) {
    if (v > ListCount() - 1 || v < 0) return;
    state_.ListIndex = v;
    ScrollAdapter& sc = *scroll_;
    if (sc.ScrollBarVisible(Qt::Vertical)) {
        if (v < sc.ScrollValue(Qt::Vertical)) sc.SetScrollValue(Qt::Vertical, v);
        const int top = sc.ScrollValue(Qt::Vertical);
        if (state_.RowHeight > 0 && top + ScaleHeight() / state_.RowHeight <= v) {
            const int newTop = sc.ScrollValue(Qt::Vertical) == sc.ScrollMax(Qt::Vertical)
                                   ? sc.ScrollMax(Qt::Vertical)
                                   : v - state_.VisibleRows + 1;
            sc.SetScrollValue(Qt::Vertical, newTop);
        }
    }
    resetSelection();
    addToSelection(v);
    emit PropertyChanged(QStringLiteral("ListIndex"));
    clampListIndex();
    Redraw();
    emit SelChange();
}
