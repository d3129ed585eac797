// McListBox: the selection set and the current item's setter.
#include "listcontrol/input/scrolladapter.h"
#include "listcontrol/items/mclistbox.h"

int McListBox::SelectionPosition(int index) const {
    const qsizetype at = state_.SelectedItems.indexOf(index);
    return at < 0 ? 0 : int(at) + 1;
}

void McListBox::addToSelection(int index) {
    if (!state_.SelectedItems.contains(index)) state_.SelectedItems.append(index);
}

int McListBox::SelItem(int vSelIndex) const {
    if (vSelIndex < 0 || vSelIndex >= SelCount()) {
        throw McListBoxError(McListBoxError::OutOfRange,
                             "selection entry " + std::to_string(vSelIndex) + " out of range");
    }
    return state_.SelectedItems[vSelIndex];
}

void McListBox::ClearSelection() {
    ResetSelection();
    addToSelection(state_.ListIndex);
    Redraw();
    emit SelChange();
}

void McListBox::SelectAll() {
    ResetSelection();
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
    if (sc.ScrollBarVisible(1)) {
        if (v < sc.ScrollValue(1)) sc.SetScrollValue(1, v);
        const int top = sc.ScrollValue(1);
        if (state_.RowHeight > 0 && top + ScaleHeight() / state_.RowHeight <= v) {
            const int newTop =
                sc.ScrollValue(1) == sc.ScrollMax(1) ? sc.ScrollMax(1) : v - state_.VisibleRows + 1;
            sc.SetScrollValue(1, newTop);
        }
    }
    ResetSelection();
    addToSelection(v);
    emit PropertyChanged(QStringLiteral("ListIndex"));
    ClampListIndex();
    Redraw();
    emit SelChange();
}
