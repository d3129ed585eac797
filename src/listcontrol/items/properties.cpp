// McListBox: the property setters, in their three patterns and their special cases.
#include <QDir>
#include <algorithm>
#include <cmath>

#include "listcontrol/items/mclistbox_p.h"

namespace listcontrol {

// The member pointer says which field to write and which property to report, so a setter built on
// this needs one call. The value is in place before propertyChanged() runs, so whatever reads the
// state from there sees the new one. There is no comparison with the old value: storing an equal
// value is reported again.
template <typename T>
void McListBoxPrivate::storeProperty(T ListState::*field, const T& value) {
    state_.*field = value;
    propertyChanged(field);
}

// Setting the current mode again returns at once and keeps the list as it is. A real change
// replaces the contents.
void McListBox::setMode(int mode) {
    if (mode == d->state_.Mode) return;
    d->state_.Mode = mode;
    d->notice(&ListState::Mode);
    // Mode is stored before this test, so the branch follows the new mode: a plain list starts out
    // empty, and the other modes are filled from the folder.
    if (d->state_.plainList()) {
        Clear();
    } else {
        d->fillFromFolder();
    }
    Refresh();
}

// In TreeWithFiles mode the call is ignored without an error or a report.
void McListBox::setPath(const QString& path) {
    if (path == d->state_.Path || d->state_.mode() == ListMode::TreeWithFiles) return;
    // Folders end in the platform's separator ("/" here) so file names can be
    // appended directly.
    QString value = path;
    // "/home/docs" is stored as "/home/docs/". An empty path stays empty, since a lone separator
    // would name the root folder. Nothing here checks that the folder exists.
    if (!value.isEmpty() && !value.endsWith(QDir::separator())) value += QDir::separator();
    d->storeProperty(&ListState::Path, value);
}

void McListBox::setPicture(const platform::Picture& picture) {
    d->storeProperty(&ListState::Picture, picture);
}

// fontLoaded() runs before the change is reported, so the row height already fits the new font by
// then.
void McListBox::setFont(const QFont& font) {
    d->state_.Font = font;
    d->fontLoaded();
    d->propertyChanged(&ListState::Font);
}

// The drawing surface and the widget each hold a font of their own, and both must get the same
// one. The qualified call reaches QWidget's setter; McListBox::setFont() would store and report
// the property again.
void McListBoxPrivate::applyFont() {
    surface_.setFont(state_.Font);
    q->QWidget::setFont(state_.Font);
}

// The font is applied before the text is measured, and RowHeight is only ever raised here. With a
// RowHeight of 20, a text height of 24 makes it 24, while a text height of 12 leaves it at 20.
void McListBoxPrivate::fontLoaded() {
    applyFont();
    // A row is never lower than one line of text.
    const int height = textHeightOfA();
    if (height > state_.RowHeight) state_.RowHeight = height;
}

void McListBox::setForeColor(OleColor c) {
    d->storeProperty(&ListState::ForeColor, c);
}

void McListBox::setBackColor(OleColor c) {
    d->storeProperty(&ListState::BackColor, c);  // every paint clears to BackColor first
}

void McListBox::setSelColor(OleColor c) {
    d->storeProperty(&ListState::SelColor, c);
}
void McListBox::setSelForeColor(OleColor c) {
    d->storeProperty(&ListState::SelForeColor, c);
}
void McListBox::setStrechIcon(bool v) {
    d->storeProperty(&ListState::StrechIcon, v);
}

void McListBox::setAppearance(int value) {
    // The check comes before the store, so a refused value leaves the old one in place: 32767 is
    // accepted and 32768 throws. loadProperty() catches this error type when it loads through a
    // setter, and then uses the default.
    if (value < -32768 || value > 32767) {
        throw McListBoxError(McListBoxError::Overflow, "Appearance does not fit 16 bits");
    }
    d->storeProperty(&ListState::Appearance, value);
}

void McListBox::setBorderStyle(int value) {
    d->state_.BorderStyle = value;
    // The frame replaces the old one as a whole; the inner area follows it.
    d->layoutBars();
    update();
    d->propertyChanged(&ListState::BorderStyle);
    // Comes last, after layoutBars() has put the new frame in place.
    d->followInnerSize();
}

void McListBox::setFullRowSelect(bool v) {
    d->storeProperty(&ListState::FullRowSelect, v);
}

// A change in either direction, or setting the same value again, drops a multiple selection and
// keeps just the current item.
void McListBox::setMultiSelect(bool value) {
    d->state_.MultiSelect = value;
    d->resetSelection();
    d->addToSelection(d->state_.ListIndex);
    d->propertyChanged(&ListState::MultiSelect);
}

void McListBox::setFocusRectangle(bool v) {
    d->storeProperty(&ListState::FocusRectangle, v);
}
void McListBox::setShowIcon(bool v) {
    d->storeProperty(&ListState::ShowIcon, v);
}

// Order -1 sorts ascending and 1 descending, with equal texts keeping their store order. 0 leaves
// the entries as they stand, as does a mode that is not a plain list, though the value is stored
// and reported in each case.
void McListBox::setSortOrder(int order) {
    d->state_.SortOrder = order;
    d->notice(&ListState::SortOrder);
    d->sortItems(order);
    d->applyRepaint(Repaint::Redraw);
}

void McListBox::setIconFocus(bool v) {
    d->storeProperty(&ListState::IconFocus, v);
}
void McListBox::setTextAlignment(int v) {
    d->storeProperty(&ListState::TextAlignment, v);
}
void McListBox::setGridLines(bool v) {
    d->storeProperty(&ListState::GridLines, v);
}
void McListBox::setGridColor(OleColor c) {
    d->storeProperty(&ListState::GridColor, c);
}

// A value below one line of text is raised, not refused: with a text height of 16, 10 is stored as
// 16 and 24 as 24. Callers should read RowHeight() back instead of relying on what they passed.
void McListBox::setRowHeight(int value) {
    const int height = d->textHeightOfA();
    d->storeProperty(&ListState::RowHeight, std::max(value, height));
}

void McListBox::setBackGradient(int v) {
    d->storeProperty(&ListState::BackGradient, v);
}
void McListBox::setSelGradient(int v) {
    d->storeProperty(&ListState::SelGradient, v);
}
void McListBox::setBackGradientCol(OleColor c) {
    d->storeProperty(&ListState::BackGradientCol, c);
}
void McListBox::setSelGradientCol(OleColor c) {
    d->storeProperty(&ListState::SelGradientCol, c);
}
void McListBox::setSelectionStyle(int v) {
    d->storeProperty(&ListState::SelectionStyle, v);
}

// The kind of bar is switched between release and bind, so the bars are bound again as the new
// kind. Standard bars are the opposite of flat ones, hence the negation.
void McListBox::setFlatScrollBar(bool value) {
    d->state_.FlatScrollBar = value;
    d->scroll_->ReleaseScrollBars();
    d->scroll_->setStandardBars(!value);
    d->scroll_->BindScrollBars(this);
    d->notice(&ListState::FlatScrollBar);
    // The refresh follows at once and sets the new bars up from the list's
    // state: nothing else runs between the switch and it.
    d->applyRepaint(Repaint::Refresh);
}

void McListBox::setAutoHideScrollBars(bool value) {
    d->storeProperty(&ListState::AutoHideScrollBars, value);
}

void McListBox::setIconExtractSize(int value) {
    d->state_.IconExtractSize = value;
    d->notice(&ListState::IconExtractSize);
    // The cached file icons have the old size.
    d->iconCache_.clear();
    // Must follow the clearing of the cache, or the refresh could still find icons of the old size
    // there.
    d->applyRepaint(Repaint::Refresh);
}

// The list is filled again only for a different filter, and before the report, so listeners find
// the new contents.
void McListBox::setFilter(const QString& filter) {
    if (filter != d->state_.Filter) {
        d->state_.Filter = filter;
        d->applyRepaint(Repaint::Refill);
    }
    // Reported also when nothing changed.
    d->notice(&ListState::Filter);
}

// Turning this on refreshes at once, even if it was already on. Turning it off leaves the display
// alone.
void McListBox::setAutoRefresh(bool value) {
    d->state_.AutoRefresh = value;
    d->notice(&ListState::AutoRefresh);
    if (value) d->applyRepaint(Repaint::Refresh);
}

void McListBox::setShowSystemFiles(bool value) {
    d->storeProperty(&ListState::ShowSystemFiles, value);
}

void McListBox::setShowHiddenFiles(bool value) {
    d->storeProperty(&ListState::ShowHiddenFiles, value);
}

}  // namespace listcontrol
