// McListBox: the owner-drawn list control (items with text, icon and bold flag).
#pragma once

#include <QStringList>
#include <QWidget>
#include <array>
#include <memory>

#include "listcontrol/access/accesswatch.h"
#include "listcontrol/files/fileicons.h"
#include "listcontrol/items/itemstore.h"
#include "listcontrol/items/listboxerror.h"
#include "listcontrol/items/listproperties.h"
#include "listcontrol/items/liststate.h"
#include "platform/surface.h"

class QTimer;
namespace platform {
class ImageSource;
class PropertyBag;
}  // namespace platform
class ScrollAdapter;
class TipBox;

// Public indexes count from 0. Members that check their arguments return a
// fallback (List gives "", Text gives "", the ListIndex setter ignores an index
// outside the list); the others throw McListBoxError and leave the list as it
// was. Painting never throws: a failure ends that paint where it happened.
//
// Setters follow three patterns: "standard" stores, emits PropertyChanged with
// the property's name and repaints (Redraw); "refreshing" does the same with
// Refresh; "file" empties and refills the list from its folder, then Refresh.
// Each saved property's key, default and pattern stand in one table
// (listproperties.cpp), which also drives loading and saving.
//
// Every member runs to completion: none lets other events run inside it, so
// no handler of the list runs nested in another. A single-select drag held
// outside the rows repeats from a timer of the list, one step per tick; the
// moves, releases and other events that come meanwhile are handled between
// its steps.
class McListBox : public QWidget {
    Q_OBJECT

public:
    // userMode false creates the control as a window designer hosts it: no
    // message hook (no deferred refresh, wheel or mouse enter and leave), and
    // an empty plain list paints one selected sample row.
    explicit McListBox(QWidget* parent = nullptr, bool userMode = true);
    ~McListBox() override;

    // Watched window messages, handed over after the widget's own handling.
    enum Message : unsigned {
        WM_TIMER = 275,
        WM_HSCROLL = 276,
        WM_VSCROLL = 277,
        WM_MOUSEMOVE = 512,
        WM_MOUSEWHEEL = 522,
        WM_MOUSELEAVE = 675,
    };
    static constexpr quint32 MK_CONTROL = 8;
    // The hook routine: wParam as the platform packs it (scroll request in the
    // low 16 bits; for the wheel the signed delta in the high 16 bits and the
    // key flags in the low ones).
    void zSubclass_Proc(unsigned uMsg, quint32 wParam);

    int Mode() const { return state_.Mode; }
    void setMode(int mode);
    QString Path() const { return state_.Path; }
    void setPath(const QString& path);
    int ListCount() const { return store_.count(); }
    // Throws outside the list, or when the icon piece is not a 32-bit number.
    int ListIcon(int index) const;
    void setListIcon(int index, int icon);
    // True exactly when the bold piece is "True". Throws outside the list.
    bool ListBold(int index) const;
    void setListBold(int index, bool bold);
    platform::Picture Picture() const { return state_.Picture; }
    void setPicture(const platform::Picture& picture);
    QFont Font() const { return state_.Font; }
    // Raises RowHeight to the height of one line of the new font when needed.
    void setFont(const QFont& font);
    OleColor ForeColor() const { return state_.ForeColor; }
    void setForeColor(OleColor colour);
    OleColor BackColor() const { return state_.BackColor; }
    void setBackColor(OleColor colour);
    OleColor SelColor() const { return state_.SelColor; }
    void setSelColor(OleColor colour);
    OleColor SelForeColor() const { return state_.SelForeColor; }
    void setSelForeColor(OleColor colour);
    bool StrechIcon() const { return state_.StrechIcon; }
    void setStrechIcon(bool value);
    int Appearance() const { return state_.Appearance; }
    // 0 flat, 1 3D. Throws (overflow) for a value outside 16 bits.
    void setAppearance(int value);
    int BorderStyle() const { return state_.BorderStyle; }
    // Extended frame bits: 512 a sunken edge, 131072 a thin edge.
    void setBorderStyle(int value);
    // The current item; -1 while the list is empty.
    int ListIndex() const { return store_.count() == 0 ? -1 : state_.ListIndex; }
    // Ignored outside the list. Scrolls the row into view, selects it alone,
    // repaints and raises SelChange, also when the value does not change.
    void setListIndex(int index);
    // Text of the current item; "" when there is none.
    QString Text() const;
    // Text of item `index`; "" for an index outside the list.
    QString List(int index) const;
    // The same without a copy, for walks over many items (a user list's
    // search for a leaving user); valid until the list changes.
    QStringView ListView(int index) const;
    // Replaces the text only; shows at the next repaint. Throws outside the list.
    void setList(int index, const QString& text);
    bool FullRowSelect() const { return state_.FullRowSelect; }
    void setFullRowSelect(bool value);
    bool MultiSelect() const { return state_.MultiSelect; }
    void setMultiSelect(bool value);
    int SelCount() const { return int(state_.SelectedItems.size()); }
    // The image strip that supplies item icons by number. Not owned, and never
    // used once destroyed: a list whose strip is gone paints its rows without
    // icons. No repaint, not saved.
    void setImageList(platform::ImageSource* images);
    bool FocusRectangle() const { return state_.FocusRectangle; }
    void setFocusRectangle(bool value);
    bool ShowIcon() const { return state_.ShowIcon; }
    void setShowIcon(bool value);
    int SortOrder() const { return state_.SortOrder; }
    void setSortOrder(int order);
    bool IconFocus() const { return state_.IconFocus; }
    void setIconFocus(bool value);
    int TextAlignment() const { return state_.TextAlignment; }
    void setTextAlignment(int value);
    bool GridLines() const { return state_.GridLines; }
    void setGridLines(bool value);
    OleColor GridColor() const { return state_.GridColor; }
    void setGridColor(OleColor colour);
    int RowHeight() const { return state_.RowHeight; }
    // Never lower than one line of text in the current font.
    void setRowHeight(int value);
    int BackGradient() const { return state_.BackGradient; }
    void setBackGradient(int style);
    int SelGradient() const { return state_.SelGradient; }
    void setSelGradient(int style);
    OleColor BackGradientCol() const { return state_.BackGradientCol; }
    void setBackGradientCol(OleColor colour);
    OleColor SelGradientCol() const { return state_.SelGradientCol; }
    void setSelGradientCol(OleColor colour);
    // Entry `position` (from 0) of the selection set; throws outside it.
    int SelItem(int position) const;
    int SelectionStyle() const { return state_.SelectionStyle; }
    void setSelectionStyle(int value);
    bool FlatScrollBar() const { return state_.FlatScrollBar; }
    void setFlatScrollBar(bool value);
    bool AutoHideScrollBars() const { return state_.AutoHideScrollBars; }
    void setAutoHideScrollBars(bool value);
    int IconExtractSize() const { return state_.IconExtractSize; }
    void setIconExtractSize(int value);
    QString Filter() const { return state_.Filter; }
    void setFilter(const QString& filter);
    bool AutoRefresh() const { return state_.AutoRefresh; }
    void setAutoRefresh(bool value);
    bool ShowSystemFiles() const { return state_.ShowSystemFiles; }
    void setShowSystemFiles(bool value);
    bool ShowHiddenFiles() const { return state_.ShowHiddenFiles; }
    void setShowHiddenFiles(bool value);
    // The selection becomes the current item alone; repaints, raises SelChange.
    void ClearSelection();
    // Every item selected, in ascending order; repaints, raises SelChange.
    void SelectAll();
    // Inserts an item so that it gets public index `index` (-1 or ListCount()
    // appends) and schedules the deferred refresh. Throws for any other index
    // outside 0 .. ListCount(). Does nothing outside the plain list (Mode 0).
    void AddItem(const QString& text, int index = -1, int icon = -1, bool bold = false);
    // Removes item `index` (-1: the current item), then sorts and refreshes.
    // Throws when there is no such item. Does nothing outside Mode 0.
    void Remove(int index = -1);
    // Empties the list and the selection, then refreshes. Mode 0 only.
    void Clear();
    // Recomputes the rows that fit, sets up the vertical bar, sorts, repaints.
    void Refresh();
    // Tree guides of one row, a path whose levels are separated by "/": moves
    // `shift` one RowHeight right per level and cuts `text` to its last level.
    // Levels count from the end of the row's drive root (a drive's own row,
    // such as "/media/usb", has none); a path under none of the listed drives
    // has one level per "/". `top` -1 measures without drawing.
    void CheckItem(QString& text, int& shift, int top);
    // The icon of a file, folder or drive path in the file modes, from the
    // per-type cache (file types with icons of their own are fetched each time).
    platform::Picture IconForPath(const QString& path);
    // The icons cached since the last rebuild of a file mode.
    const IconCache& iconCache() const { return iconCache_; }
    // Upper bound of a string array; -1 when it has no elements.
    static int GetMax(const QStringList& array) { return int(array.size()) - 1; }

    // Paints the visible rows into the back image and shows it.
    void Redraw();

    // Saved settings: the defaults of a newly placed control, reading and
    // writing the 33 keys of a property bag.
    void InitProperties();
    void ReadProperties(const platform::PropertyBag& bag);
    void WriteProperties(platform::PropertyBag& bag) const;

    // Inner drawing area (inside the frame and the shown scroll bars).
    int ScaleWidth() const { return innerRect().width(); }
    int ScaleHeight() const { return innerRect().height(); }
    // The back image every paint draws into; the widget only shows it.
    const QImage& backImage() const { return surface_.image(); }
    bool userMode() const { return userMode_; }
    // The horizontal and the vertical scroll bar.
    ScrollAdapter& scroller() { return *scroll_; }
    const ListState& state() const { return state_; }
    // The popup that shows a clipped row text; null before the run-time set-up.
    const TipBox* tipBox() const { return tipBox_; }
    // Whether a single-select drag held outside the rows is still stepping by
    // itself: it stops when the pointer is back over the rows, the button is
    // up or the list has no further item.
    bool dragRepeating() const;
    // The first visible item (the vertical bar's value).
    int TopRow() const;
    // Where item `index` is shown, in the widget's coordinates: the visible
    // rows and the one cut off at the bottom; empty for any other.
    QRect rowRect(int index) const;

signals:
    // The host's notice that a saved property changed, with its exact name.
    void PropertyChanged(const QString& name);
    void MouseEnter();
    void MouseLeave();
    void Click();
    void SelChange();
    void DbClick();
    // KeyCode by reference: a handler may change it (0 stops the navigation).
    void KeyDown(qint16& KeyCode, qint16 Shift);
    void KeyPress(qint16 KeyAscii);
    void KeyUp(qint16 KeyCode, qint16 Shift);
    void MouseUp(qint16 Button, qint16 Shift, float X, float y);
    void MouseMove(qint16 Button, qint16 Shift, float X, float y);
    void MouseDown(qint16 Button, qint16 Shift, float X, float y);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // items
    void clampListIndex();
    void checkIndex(int index) const;  // throws McListBoxError outside the list
    // ordering and selection
    void sortItems(int order);
    void resetSelection() { state_.SelectedItems.clear(); }
    int selectionPosition(int index) const;
    void addToSelection(int index);
    // Empties the store, the icon cache and the selection, then lists the
    // drives, the folders or the files that Mode asks for. Stops quietly at an
    // unreadable folder with what it has.
    void fillFromFolder();
    // Opens the current tree node (lists its folder after it, bold) or, when
    // rows lie below it, closes it (removes them, not bold). Modes 4 and 5.
    void toggleTreeNode();
    // Where the tree levels of a row's text begin: after its drive's root.
    int treeLevelStart(const QString& text) const;
    // deferred refresh
    void startRefreshTimer();
    void stopRefreshTimer();
    // painting
    void paintRows();
    void drawRowText(const QString& text, int x, int y);
    void drawItemIcon(const platform::Picture& picture, int x, int y, int width, int height);
    int textHeightOfA() const;
    // scrolling and layout
    void setUpRuntime();
    // Refresh's first steps: the whole rows that fit, and the vertical bar.
    void fitRows();
    void configureVerticalBar();
    void configureHorizontalBar();
    void scrollRequest(Qt::Orientation bar, int request);
    int frameWidth() const;
    QRect innerRect() const;
    void layoutBars();
    // A bar that appeared or went changes the inner area as a resize would.
    void followInnerSize();
    // mouse and keys; x and y are pixels of the inner area
    double rowPitch() const { return double(ScaleHeight()) / state_.VisibleRows; }
    // A press, and keyboard navigation to item `row`, which acts as a press
    // on it.
    void handleMouseDown(qint16 button, qint16 shift, float x, float y);
    void navigateTo(int row);
    void pressRow(int row, qint16 button, qint16 shift, float x, float y);
    void handleMouseMove(qint16 button, qint16 shift, float x, float y);
    void handleMouseUp(qint16 button, qint16 shift, float x, float y);
    void handleKeyDown(qint16 keyCode, qint16 shift);
    // The button MouseDown reports for keyboard navigation, x being the item.
    static constexpr qint16 kKeyboardButton = 999;
    // One step of a single-select drag: the item at y becomes current, alone
    // selected and scrolled into view. False when y lies past either end.
    bool dragStep(float y);
    // A tick of the drag timer: the next step of a drag held outside the
    // rows, or its end.
    void heldDragStep();
    // The end of a move's handling: the pointer shape, LastMoveIndex and
    // MouseMove.
    void finishMove(qint16 button, qint16 shift, float x, float y);
    // The Shift argument of the events: 1 Shift, 2 Ctrl, 4 Alt.
    static qint16 shiftCode(Qt::KeyboardModifiers modifiers);
    bool setIndexClamped(int index);
    void sortSelection();
    // tooltip
    void createTipBox();
    // Shows, moves or hides the popup for visible row `row` (from 1).
    void showTip(int row);
    void hideTip();
    // The wheel delta one wheel message stood for; 0 while a notch is not
    // complete yet (the remainder is kept for the next wheel event).
    int wheelNotch(int delta);
    // One line up (delta > 0) or down, on the horizontal bar with Ctrl held.
    void wheelScroll(int delta, bool control);
    static constexpr int kWheelDelta = 120;
    // properties: the saved ones in one table (listproperties.cpp)
    static constexpr std::size_t kPropertyCount = 33;
    static const std::array<ListProperty, kPropertyCount>& properties();
    static const ListProperty& propertyOf(const ListField& field);
    // Stores the value, then notices and repaints as the table says.
    template <typename T>
    void storeProperty(T ListState::*field, const T& value);
    // PropertyChanged with the property's key; then the table's repaint.
    void notice(const ListField& field);
    void applyRepaint(Repaint what);
    void propertyChanged(const ListField& field);
    // The font takes effect on the back image and the widget; fontLoaded also
    // raises RowHeight to one line of it.
    void applyFont();
    void fontLoaded();
    // The bars take the kind FlatScrollBar asks for.
    void barKindLoaded();
    // Loading one key of the table; a value that cannot be read gives the
    // key its default.
    void loadProperty(const platform::PropertyBag& bag, const ListProperty& property);
    void saveProperty(platform::PropertyBag& bag, const ListProperty& property) const;

    // Declared before scroll_: the scroll adapter creates child widgets, whose
    // arrival is already an event() of this control.
    bool userMode_ = true;
    bool hooked_ = false;
    ListState state_;
    ItemStore store_;
    std::unique_ptr<ScrollAdapter> scroll_;
    platform::Surface surface_;
    platform::ImageSource* images_ = nullptr;  // valid while imagesAlive_ has not expired
    std::weak_ptr<const void> imagesAlive_;
    int refreshTimerId_ = 0;  // "timer 1" of the control; 0 while stopped
    int resizeDepth_ = 0;
    IconCache iconCache_;
    QStringList driveRoots_;     // the drives of the last rebuild in modes 1, 4 and 5
    TipBox* tipBox_ = nullptr;   // a top-level window owned as a child object
    int tipItem_ = -1;           // the item the shown popup belongs to
    quint32 pressedInside_ = 0;  // buttons pressed on the rows' area, not on the frame
    quint32 clickArmed_ = 0;     // those of them whose release is a click
    float dragY_ = 0;            // the pointer's latest y while a drag repeats
    int wheelRemainder_ = 0;     // wheel units not yet a whole notch

    // A drag held outside the rows: the timer that steps it (made for the
    // first one), and the move that started it, reported when it ends.
    QTimer* dragTimer_ = nullptr;
    struct HeldMove {
        qint16 button = 0, shift = 0;
        float x = 0, y = 0;
    } heldFrom_;

    ListAccessWatch accessWatch_;  // what assistive technology was told last
};
