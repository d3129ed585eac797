// McListBox: the property reads, each the field that holds it.
#include "listcontrol/items/mclistbox_p.h"

namespace listcontrol {

int McListBox::Mode() const {
    return d->state_.Mode;
}

// A path set through setPath() ends in a separator unless it is empty. One loaded from the
// property bag is returned as it was stored, perhaps without it, so check before appending a file
// name.
QString McListBox::Path() const {
    return d->state_.Path;
}

// Counted from the item store on each call, so it needs no field kept in step. Valid item indexes
// run from 0 to ListCount() - 1.
int McListBox::ListCount() const {
    return d->store_.count();
}

platform::Picture McListBox::Picture() const {
    return d->state_.Picture;
}

QFont McListBox::Font() const {
    return d->state_.Font;
}

OleColor McListBox::ForeColor() const {
    return d->state_.ForeColor;
}

OleColor McListBox::BackColor() const {
    return d->state_.BackColor;
}

OleColor McListBox::SelColor() const {
    return d->state_.SelColor;
}

OleColor McListBox::SelForeColor() const {
    return d->state_.SelForeColor;
}

bool McListBox::StrechIcon() const {
    return d->state_.StrechIcon;
}

int McListBox::Appearance() const {
    return d->state_.Appearance;
}

int McListBox::BorderStyle() const {
    return d->state_.BorderStyle;
}

// An empty store gives -1 whatever the field holds, so callers never get an index into an empty
// list. Code that uses state_.ListIndex directly does not have this guard.
int McListBox::ListIndex() const {
    return d->store_.count() == 0 ? -1 : d->state_.ListIndex;
}

bool McListBox::FullRowSelect() const {
    return d->state_.FullRowSelect;
}

bool McListBox::MultiSelect() const {
    return d->state_.MultiSelect;
}

// The number of selected items, which is also the exclusive upper bound of the positions SelItem()
// accepts.
int McListBox::SelCount() const {
    return int(d->state_.SelectedItems.size());
}

bool McListBox::FocusRectangle() const {
    return d->state_.FocusRectangle;
}

bool McListBox::ShowIcon() const {
    return d->state_.ShowIcon;
}

int McListBox::SortOrder() const {
    return d->state_.SortOrder;
}

bool McListBox::IconFocus() const {
    return d->state_.IconFocus;
}

int McListBox::TextAlignment() const {
    return d->state_.TextAlignment;
}

bool McListBox::GridLines() const {
    return d->state_.GridLines;
}

OleColor McListBox::GridColor() const {
    return d->state_.GridColor;
}

// Can be larger than the value last set, since both setRowHeight() and a font change raise it to
// the text height.
int McListBox::RowHeight() const {
    return d->state_.RowHeight;
}

int McListBox::BackGradient() const {
    return d->state_.BackGradient;
}

int McListBox::SelGradient() const {
    return d->state_.SelGradient;
}

OleColor McListBox::BackGradientCol() const {
    return d->state_.BackGradientCol;
}

OleColor McListBox::SelGradientCol() const {
    return d->state_.SelGradientCol;
}

int McListBox::SelectionStyle() const {
    return d->state_.SelectionStyle;
}

bool McListBox::FlatScrollBar() const {
    return d->state_.FlatScrollBar;
}

bool McListBox::AutoHideScrollBars() const {
    return d->state_.AutoHideScrollBars;
}

int McListBox::IconExtractSize() const {
    return d->state_.IconExtractSize;
}

QString McListBox::Filter() const {
    return d->state_.Filter;
}

bool McListBox::AutoRefresh() const {
    return d->state_.AutoRefresh;
}

bool McListBox::ShowSystemFiles() const {
    return d->state_.ShowSystemFiles;
}

bool McListBox::ShowHiddenFiles() const {
    return d->state_.ShowHiddenFiles;
}

// Worked out from the inner rectangle on each call, so it follows changes of the frame without a
// stored copy.
int McListBox::ScaleWidth() const {
    return d->innerRect().width();
}

// setListIndex() divides this by RowHeight to get the number of whole rows in view.
int McListBox::ScaleHeight() const {
    return d->innerRect().height();
}
// Kept outside ListState, so it is not among the properties that are loaded and saved.
bool McListBox::userMode() const {
    return d->userMode_;
}

}  // namespace listcontrol
