// McListBox's insides: its fields and the routines behind its members. An
// internal header of the list control, included by its .cpp files only.
//
// The d-pointer is a plain std::unique_ptr and this class has no exported
// Q_DECLARE_PRIVATE machinery: the control is built into the programs with
// the rest of the kit, so there is no binary compatibility to keep across
// releases. What the pointer buys is a public header that shows only the
// control's face, and files of the list control that see the fields they
// work on without every user of McListBox seeing them too.
#pragma once

#include <QElapsedTimer>
#include <QStringList>
#include <array>
#include <memory>

#include "listcontrol/access/accesswatch.h"
#include "listcontrol/files/fileicons.h"
#include "listcontrol/input/scrolladapter.h"
#include "listcontrol/items/itemstore.h"
#include "listcontrol/items/listboxerror.h"
#include "listcontrol/items/listproperties.h"
#include "listcontrol/items/liststate.h"
#include "listcontrol/items/mclistbox.h"
#include "platform/surface.h"

class QTimer;
namespace platform {
class ImageSource;
class PropertyBag;
}  // namespace platform

namespace listcontrol {

class TipBox;

class McListBoxPrivate {
public:
    McListBoxPrivate(McListBox* owner, bool userMode) : q(owner), userMode_(userMode) {}

    static McListBoxPrivate& get(McListBox& list) { return *list.d; }
    static const McListBoxPrivate& get(const McListBox& list) { return *list.d; }

    // What the rest of the list control (and the tests, through their access
    // struct) reads of the control beyond its public face.
    const QImage& backImage() const { return surface_.image(); }
    bool userMode() const { return userMode_; }
    ScrollAdapter& scroller() { return *scroll_; }
    const ListState& state() const { return state_; }
    // The icons cached since the last rebuild of a file mode.
    const IconCache& iconCache() const { return iconCache_; }
    // The popup that shows a clipped row text; null before the run-time set-up.
    const TipBox* tipBox() const { return tipBox_; }
    // Whether a single-select drag held outside the rows is still stepping by
    // itself: it stops when the pointer is back over the rows, the button is
    // up or the list has no further item.
    bool dragRepeating() const;
    // The first visible item (the vertical bar's value).
    int topRow() const;
    // Where item `index` is shown, in the widget's coordinates: the visible
    // rows and the one cut off at the bottom; empty for any other.
    QRect rowRect(int index) const;

    // items
    void clampListIndex();
    void checkIndex(int index) const;  // throws McListBoxError outside the list
    // ordering and selection
    void sortItems(int order);
    // Sorts at most `most` of the items not yet in order; returns how many are
    // left (0 in a file mode or with SortOrder 0).
    int sortSomeItems(int order, int most);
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
    // deferred refresh (mclistbox.cpp)
    // An addition schedules it; a tick of its timer counts towards it and,
    // once it is due, takes one step of it.
    void scheduleRefresh();
    void refreshTick();
    void startRefreshTimer();
    void stopRefreshTimer();
    // The items one tick of the deferred refresh sorts at most: at 20000
    // items a step takes about a millisecond (keys for the slice, a binary
    // search in the sorted front for each, one pass of moves).
    static constexpr int kRefreshSlice = 128;
    // Additions that keep coming put the deferred refresh off no longer
    // than this, in milliseconds.
    static constexpr int kLongestDeferral = 100;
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
    double rowPitch() const { return double(q->ScaleHeight()) / state_.VisibleRows; }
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

    McListBox* const q;
    bool userMode_ = true;
    bool hooked_ = false;
    ListState state_;
    ItemStore store_;
    std::unique_ptr<ScrollAdapter> scroll_;  // made by the control once its d is set
    platform::Surface surface_;
    platform::ImageSource* images_ = nullptr;  // valid while imagesAlive_ has not expired
    std::weak_ptr<const void> imagesAlive_;
    int refreshTimerId_ = 0;      // "timer 1" of the control; 0 while stopped
    QElapsedTimer pendingSince_;  // the first addition the deferred refresh has not sorted yet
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

}  // namespace listcontrol
