// McListBox: the owner-drawn list control (items with text, icon and bold flag).
#pragma once

#include <QImage>
#include <QWidget>

#include "listcontrol/items/itemstore.h"
#include "listcontrol/items/listboxerror.h"
#include "listcontrol/items/liststate.h"

namespace platform {
class ImageSource;
}

// Public indexes count from 0. Members that check their arguments return a
// fallback (List gives "", Text gives ""); the others throw McListBoxError and
// leave the list as it was. Nothing here pumps events or re-enters the caller,
// except that Refresh and Redraw repaint synchronously.
class McListBox : public QWidget {
    Q_OBJECT

public:
    // userMode false creates the control as a window designer hosts it.
    explicit McListBox(QWidget* parent = nullptr, bool userMode = true);
    ~McListBox() override;

    // --- item store ---
    // Inserts an item so that it gets public index `Index` (-1 or ListCount()
    // appends) and schedules the deferred refresh. Throws for any other index
    // outside 0 .. ListCount(). Does nothing outside the plain list (Mode 0).
    void AddItem(const QString& Text, int Index = -1, int Icon = -1, bool Bold = false);
    // Removes item `Index` (-1: the current item), then sorts and refreshes.
    // Throws when there is no such item. Does nothing outside Mode 0.
    void Remove(int Index = -1);
    // Empties the list and the selection, then refreshes. Mode 0 only.
    void Clear();
    int ListCount() const { return store_.count(); }
    // Text of item `Index`; "" for an index outside the list.
    QString List(int Index) const;
    // Replaces the text only; shows at the next repaint. Throws outside the list.
    void setList(int Index, const QString& text);
    // Throws outside the list, or when the icon piece is not a 32-bit number.
    int ListIcon(int Index) const;
    void setListIcon(int Index, int icon);
    // True exactly when the bold piece is "True". Throws outside the list.
    bool ListBold(int Index) const;
    void setListBold(int Index, bool bold);
    // Text of the current item; "" when there is none.
    QString Text() const;
    // The current item; -1 while the list is empty.
    int ListIndex() const { return store_.count() == 0 ? -1 : state_.ListIndex; }
    // The image strip that supplies item icons by number. Not owned; the caller
    // keeps it alive while the list may paint. No repaint, not saved.
    void setImageList(platform::ImageSource* images) { images_ = images; }

    // --- properties ---
    int Mode() const { return state_.Mode; }
    void setMode(int mode);
    bool AutoRefresh() const { return state_.AutoRefresh; }
    void setAutoRefresh(bool value);
    int SortOrder() const { return state_.SortOrder; }
    void setSortOrder(int order);
    bool ShowIcon() const { return state_.ShowIcon; }
    void setShowIcon(bool value);

    // --- methods ---
    // Recomputes the rows that fit, sorts and repaints.
    void Refresh();
    // Paints the visible rows into the back image and shows it.
    void Redraw();

    // The back image every paint draws into; the widget only shows it.
    const QImage& backImage() const { return back_; }
    bool userMode() const { return userMode_; }

signals:
    // The host's notice that a saved property changed, with its exact name.
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void ClampListIndex();
    void SortItems(int order);
    void ResetSelection() { state_.SelectedItems.clear(); }
    // Empties the store, the icon cache and the selection, then lists the
    // folder in the file modes (not built yet: those modes list nothing).
    void FillFromFolder();
    void startRefreshTimer();
    void stopRefreshTimer();
    void refreshTick();
    void checkIndex(int index) const;  // throws McListBoxError when outside the list

    ListState state_;
    ItemStore store_;
    platform::ImageSource* images_ = nullptr;
    QImage back_;
    bool userMode_ = true;
    int refreshTimerId_ = 0;  // "timer 1" of the control; 0 while stopped
};
