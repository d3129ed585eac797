// McListBox: the owner-drawn list control (items with text, icon and bold flag).
#pragma once

#include <QFont>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "listcontrol/items/listboxerror.h"
#include "listcontrol/paint/colours.h"
#include "platform/picture.h"

struct McListBoxAccess;
namespace platform {
class ImageSource;
class PropertyBag;
}  // namespace platform

namespace listcontrol {

class McListBoxPrivate;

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

    int Mode() const;
    void setMode(int mode);
    QString Path() const;
    void setPath(const QString& path);
    int ListCount() const;
    // Throws outside the list, or when the icon piece is not a 32-bit number.
    int ListIcon(int index) const;
    void setListIcon(int index, int icon);
    // True exactly when the bold piece is "True". Throws outside the list.
    bool ListBold(int index) const;
    void setListBold(int index, bool bold);
    platform::Picture Picture() const;
    void setPicture(const platform::Picture& picture);
    QFont Font() const;
    // Raises RowHeight to the height of one line of the new font when needed.
    void setFont(const QFont& font);
    OleColor ForeColor() const;
    void setForeColor(OleColor colour);
    OleColor BackColor() const;
    void setBackColor(OleColor colour);
    OleColor SelColor() const;
    void setSelColor(OleColor colour);
    OleColor SelForeColor() const;
    void setSelForeColor(OleColor colour);
    bool StrechIcon() const;
    void setStrechIcon(bool value);
    int Appearance() const;
    // 0 flat, 1 3D. Throws (overflow) for a value outside 16 bits.
    void setAppearance(int value);
    int BorderStyle() const;
    // Extended frame bits: 512 a sunken edge, 131072 a thin edge.
    void setBorderStyle(int value);
    // The current item; -1 while the list is empty.
    int ListIndex() const;
    // Ignored outside the list. Scrolls the row into view, selects it alone,
    // repaints and raises SelChange, also when the value does not change.
    void setListIndex(int index);
    // Text of the current item; "" when there is none.
    QString Text() const;
    // Text of item `index`; "" for an index outside the list.
    QString List(int index) const;
    // The same without a copy, for walks over many items (a user list's
    // search for a leaving user); valid until the list changes.
    QStringView listView(int index) const;
    // Replaces the text only; shows at the next repaint. Throws outside the list.
    void setList(int index, const QString& text);
    bool FullRowSelect() const;
    void setFullRowSelect(bool value);
    bool MultiSelect() const;
    void setMultiSelect(bool value);
    int SelCount() const;
    // The image strip that supplies item icons by number. Not owned, and never
    // used once destroyed: a list whose strip is gone paints its rows without
    // icons. No repaint, not saved.
    void setImageList(platform::ImageSource* images);
    bool FocusRectangle() const;
    void setFocusRectangle(bool value);
    bool ShowIcon() const;
    void setShowIcon(bool value);
    int SortOrder() const;
    void setSortOrder(int order);
    bool IconFocus() const;
    void setIconFocus(bool value);
    int TextAlignment() const;
    void setTextAlignment(int value);
    bool GridLines() const;
    void setGridLines(bool value);
    OleColor GridColor() const;
    void setGridColor(OleColor colour);
    int RowHeight() const;
    // Never lower than one line of text in the current font.
    void setRowHeight(int value);
    int BackGradient() const;
    void setBackGradient(int style);
    int SelGradient() const;
    void setSelGradient(int style);
    OleColor BackGradientCol() const;
    void setBackGradientCol(OleColor colour);
    OleColor SelGradientCol() const;
    void setSelGradientCol(OleColor colour);
    // Entry `position` (from 0) of the selection set; throws outside it.
    int SelItem(int position) const;
    int SelectionStyle() const;
    void setSelectionStyle(int value);
    bool FlatScrollBar() const;
    void setFlatScrollBar(bool value);
    bool AutoHideScrollBars() const;
    void setAutoHideScrollBars(bool value);
    int IconExtractSize() const;
    void setIconExtractSize(int value);
    QString Filter() const;
    void setFilter(const QString& filter);
    bool AutoRefresh() const;
    void setAutoRefresh(bool value);
    bool ShowSystemFiles() const;
    void setShowSystemFiles(bool value);
    bool ShowHiddenFiles() const;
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
    // False for a control created as a window designer hosts it (see the
    // constructor); the kit shows it as the property "userMode".
    bool userMode() const;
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
    int ScaleWidth() const;
    int ScaleHeight() const;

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
    friend class McListBoxPrivate;
    friend struct ::McListBoxAccess;  // the tests' one way in
    const std::unique_ptr<McListBoxPrivate> d;
};

}  // namespace listcontrol
