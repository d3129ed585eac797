// McListBox: the property setters, in their three patterns and their special cases.
#include <QDir>
#include <cmath>

#include "listcontrol/input/scrolladapter.h"
#include "listcontrol/items/mclistbox.h"
#include "platform/eventpump.h"

template <typename T>
void McListBox::setStandard(T& field, const T& value, const char* name) {
    field = value;
    emit PropertyChanged(QString::fromLatin1(name));
    Redraw();
}

void McListBox::setMode(int mode) {
    if (mode == state_.Mode) return;
    state_.Mode = mode;
    emit PropertyChanged(QStringLiteral("Mode"));
    if (mode != 0) {
        FillFromFolder();
    } else {
        Clear();
    }
    Refresh();
}

void McListBox::setPath(const QString& path) {
    if (path == state_.Path || state_.Mode == 5) return;
    // Folders end in the platform's separator ("/" here) so file names can be
    // appended directly.
    QString value = path;
    if (!value.isEmpty() && !value.endsWith(QDir::separator())) value += QDir::separator();
    state_.Path = value;
    emit PropertyChanged(QStringLiteral("Path"));
    FillFromFolder();
    Refresh();
}

void McListBox::setPicture(const platform::Picture& picture) {
    setStandard(state_.Picture, picture, "Picture");
}

void McListBox::setFont(const QFont& font) {
    state_.Font = font;
    surface_.SetFont(font);
    QWidget::setFont(font);
    const int height = textHeightOfA();
    if (height > state_.RowHeight) state_.RowHeight = height;
    emit PropertyChanged(QStringLiteral("Font"));
    Refresh();
}

void McListBox::setForeColor(OleColor c) {
    setStandard(state_.ForeColor, c, "ForeColor");
}

void McListBox::setBackColor(OleColor c) {
    state_.BackColor = c;
    emit PropertyChanged(QStringLiteral("BackColor"));
    Redraw();  // every paint clears to BackColor first
}

void McListBox::setSelColor(OleColor c) {
    setStandard(state_.SelColor, c, "SelColor");
}
void McListBox::setSelForeColor(OleColor c) {
    setStandard(state_.SelForeColor, c, "SelForeColor");
}
void McListBox::setStrechIcon(bool v) {
    setStandard(state_.StrechIcon, v, "StrechIcon");
}

void McListBox::setAppearance(int value) {
    if (value < -32768 || value > 32767) {
        throw McListBoxError(McListBoxError::Overflow, "Appearance does not fit 16 bits");
    }
    state_.Appearance = value;
    emit PropertyChanged(QStringLiteral("Appearance"));
    Redraw();
}

void McListBox::setBorderStyle(int value) {
    state_.BorderStyle = value;
    // The frame replaces the old one as a whole; the inner area follows it.
    layoutBars();
    update();
    emit PropertyChanged(QStringLiteral("BorderStyle"));
    Redraw();
    followInnerSize();
}

void McListBox::setFullRowSelect(bool v) {
    setStandard(state_.FullRowSelect, v, "FullRowSelect");
}

void McListBox::setMultiSelect(bool value) {
    state_.MultiSelect = value;
    ResetSelection();
    addToSelection(state_.ListIndex);
    emit PropertyChanged(QStringLiteral("MultiSelect"));
    Redraw();
}

void McListBox::setFocusRectangle(bool v) {
    setStandard(state_.FocusRectangle, v, "FocusRectangle");
}
void McListBox::setShowIcon(bool v) {
    setStandard(state_.ShowIcon, v, "ShowIcon");
}

void McListBox::setSortOrder(int order) {
    state_.SortOrder = order;
    emit PropertyChanged(QStringLiteral("SortOrder"));
    SortItems(order);
    Redraw();
}

void McListBox::setIconFocus(bool v) {
    setStandard(state_.IconFocus, v, "IconFocus");
}
void McListBox::setTextAlignment(int v) {
    setStandard(state_.TextAlignment, v, "TextAlignment");
}
void McListBox::setGridLines(bool v) {
    setStandard(state_.GridLines, v, "GridLines");
}
void McListBox::setGridColor(OleColor c) {
    setStandard(state_.GridColor, c, "GridColor");
}

void McListBox::setRowHeight(int value) {
    const int height = textHeightOfA();
    if (height > value) value = height;
    state_.RowHeight = value;
    emit PropertyChanged(QStringLiteral("RowHeight"));
    Refresh();
}

void McListBox::setBackGradient(int v) {
    setStandard(state_.BackGradient, v, "BackGradient");
}
void McListBox::setSelGradient(int v) {
    setStandard(state_.SelGradient, v, "SelGradient");
}
void McListBox::setBackGradientCol(OleColor c) {
    setStandard(state_.BackGradientCol, c, "BackGradientCol");
}
void McListBox::setSelGradientCol(OleColor c) {
    setStandard(state_.SelGradientCol, c, "SelGradientCol");
}
void McListBox::setSelectionStyle(int v) {
    setStandard(state_.SelectionStyle, v, "SelectionStyle");
}

void McListBox::setFlatScrollBar(bool value) {
    state_.FlatScrollBar = value;
    scroll_->ReleaseScrollBars();
    scroll_->setStandardBars(!value);
    scroll_->BindScrollBars(this);
    emit PropertyChanged(QStringLiteral("FlatScrollBar"));
    // Pending window events run before the refresh: a repaint or a scroll
    // request may be handled in between, and the refresh re-reads the bars.
    platform::EventPump::Program().LetWindowEventsRun();
    Refresh();
}

void McListBox::setAutoHideScrollBars(bool value) {
    state_.AutoHideScrollBars = value;
    emit PropertyChanged(QStringLiteral("AutoHideScrollBars"));
    Refresh();
}

void McListBox::setIconExtractSize(int value) {
    state_.IconExtractSize = value;
    emit PropertyChanged(QStringLiteral("IconExtractSize"));
    // The cached file icons have the old size.
    iconCache_.clear();
    Refresh();
}

void McListBox::setFilter(const QString& filter) {
    if (filter != state_.Filter) {
        state_.Filter = filter;
        FillFromFolder();
        Refresh();
    }
    emit PropertyChanged(QStringLiteral("Filter"));
}

void McListBox::setAutoRefresh(bool value) {
    state_.AutoRefresh = value;
    emit PropertyChanged(QStringLiteral("AutoRefresh"));
    if (value) Refresh();
}

void McListBox::setShowSystemFiles(bool value) {
    state_.ShowSystemFiles = value;
    emit PropertyChanged(QStringLiteral("ShowSystemFiles"));
    FillFromFolder();
    Refresh();
}

void McListBox::setShowHiddenFiles(bool value) {
    state_.ShowHiddenFiles = value;
    emit PropertyChanged(QStringLiteral("ShowHiddenFiles"));
    FillFromFolder();
    Refresh();
}
