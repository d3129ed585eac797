// McListBox: the property setters, in their three patterns and their special cases.
#include <QDir>
#include <algorithm>
#include <cmath>

#include "listcontrol/input/scrolladapter.h"
#include "listcontrol/items/mclistbox.h"

template <typename T>
void McListBox::storeProperty(T ListState::*field, const T& value) {
    state_.*field = value;
    propertyChanged(field);
}

void McListBox::setMode(int mode) {
    if (mode == state_.Mode) return;
    state_.Mode = mode;
    notice(&ListState::Mode);
    if (state_.plainList()) {
        Clear();
    } else {
        fillFromFolder();
    }
    Refresh();
}

void McListBox::setPath(const QString& path) {
    if (path == state_.Path || state_.mode() == ListMode::TreeWithFiles) return;
    // Folders end in the platform's separator ("/" here) so file names can be
    // appended directly.
    QString value = path;
    if (!value.isEmpty() && !value.endsWith(QDir::separator())) value += QDir::separator();
    storeProperty(&ListState::Path, value);
}

void McListBox::setPicture(const platform::Picture& picture) {
    storeProperty(&ListState::Picture, picture);
}

void McListBox::setFont(const QFont& font) {
    state_.Font = font;
    fontLoaded();
    propertyChanged(&ListState::Font);
}

void McListBox::applyFont() {
    surface_.setFont(state_.Font);
    QWidget::setFont(state_.Font);
}

void McListBox::fontLoaded() {
    applyFont();
    // A row is never lower than one line of text.
    const int height = textHeightOfA();
    if (height > state_.RowHeight) state_.RowHeight = height;
}

void McListBox::setForeColor(OleColor c) {
    storeProperty(&ListState::ForeColor, c);
}

void McListBox::setBackColor(OleColor c) {
    storeProperty(&ListState::BackColor, c);  // every paint clears to BackColor first
}

void McListBox::setSelColor(OleColor c) {
    storeProperty(&ListState::SelColor, c);
}
void McListBox::setSelForeColor(OleColor c) {
    storeProperty(&ListState::SelForeColor, c);
}
void McListBox::setStrechIcon(bool v) {
    storeProperty(&ListState::StrechIcon, v);
}

void McListBox::setAppearance(int value) {
    if (value < -32768 || value > 32767) {
        throw McListBoxError(McListBoxError::Overflow, "Appearance does not fit 16 bits");
    }
    storeProperty(&ListState::Appearance, value);
}

void McListBox::setBorderStyle(int value) {
    state_.BorderStyle = value;
    // The frame replaces the old one as a whole; the inner area follows it.
    layoutBars();
    update();
    propertyChanged(&ListState::BorderStyle);
    followInnerSize();
}

void McListBox::setFullRowSelect(bool v) {
    storeProperty(&ListState::FullRowSelect, v);
}

void McListBox::setMultiSelect(bool value) {
    state_.MultiSelect = value;
    resetSelection();
    addToSelection(state_.ListIndex);
    propertyChanged(&ListState::MultiSelect);
}

void McListBox::setFocusRectangle(bool v) {
    storeProperty(&ListState::FocusRectangle, v);
}
void McListBox::setShowIcon(bool v) {
    storeProperty(&ListState::ShowIcon, v);
}

void McListBox::setSortOrder(int order) {
    state_.SortOrder = order;
    notice(&ListState::SortOrder);
    sortItems(order);
    applyRepaint(Repaint::Redraw);
}

void McListBox::setIconFocus(bool v) {
    storeProperty(&ListState::IconFocus, v);
}
void McListBox::setTextAlignment(int v) {
    storeProperty(&ListState::TextAlignment, v);
}
void McListBox::setGridLines(bool v) {
    storeProperty(&ListState::GridLines, v);
}
void McListBox::setGridColor(OleColor c) {
    storeProperty(&ListState::GridColor, c);
}

void McListBox::setRowHeight(int value) {
    const int height = textHeightOfA();
    storeProperty(&ListState::RowHeight, std::max(value, height));
}

void McListBox::setBackGradient(int v) {
    storeProperty(&ListState::BackGradient, v);
}
void McListBox::setSelGradient(int v) {
    storeProperty(&ListState::SelGradient, v);
}
void McListBox::setBackGradientCol(OleColor c) {
    storeProperty(&ListState::BackGradientCol, c);
}
void McListBox::setSelGradientCol(OleColor c) {
    storeProperty(&ListState::SelGradientCol, c);
}
void McListBox::setSelectionStyle(int v) {
    storeProperty(&ListState::SelectionStyle, v);
}

void McListBox::setFlatScrollBar(bool value) {
    state_.FlatScrollBar = value;
    scroll_->ReleaseScrollBars();
    scroll_->setStandardBars(!value);
    scroll_->BindScrollBars(this);
    notice(&ListState::FlatScrollBar);
    // The refresh follows at once and sets the new bars up from the list's
    // state: nothing else runs between the switch and it.
    applyRepaint(Repaint::Refresh);
}

void McListBox::setAutoHideScrollBars(bool value) {
    storeProperty(&ListState::AutoHideScrollBars, value);
}

void McListBox::setIconExtractSize(int value) {
    state_.IconExtractSize = value;
    notice(&ListState::IconExtractSize);
    // The cached file icons have the old size.
    iconCache_.clear();
    applyRepaint(Repaint::Refresh);
}

void McListBox::setFilter(const QString& filter) {
    if (filter != state_.Filter) {
        state_.Filter = filter;
        applyRepaint(Repaint::Refill);
    }
    // Reported also when nothing changed.
    notice(&ListState::Filter);
}

void McListBox::setAutoRefresh(bool value) {
    state_.AutoRefresh = value;
    notice(&ListState::AutoRefresh);
    if (value) applyRepaint(Repaint::Refresh);
}

void McListBox::setShowSystemFiles(bool value) {
    storeProperty(&ListState::ShowSystemFiles, value);
}

void McListBox::setShowHiddenFiles(bool value) {
    storeProperty(&ListState::ShowHiddenFiles, value);
}
