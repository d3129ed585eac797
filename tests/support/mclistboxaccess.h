// What tests may see of McListBox beyond its public face: the back image it
// paints into, its scroll bars, its fields, the tooltip popup, the icon cache
// and the drag that repeats by itself. The one way tests reach inside the
// list, through the list control's own private header; McListBox names this
// struct as a friend.
#pragma once

#include "listcontrol/items/mclistbox_p.h"

struct McListBoxAccess {
    explicit McListBoxAccess(listcontrol::McListBox& list) : d(*list.d) {}

    // The back image every paint draws into; the widget only shows it.
    const QImage& backImage() const { return d.backImage(); }
    // The horizontal and the vertical scroll bar.
    listcontrol::ScrollAdapter& scroller() const { return d.scroller(); }
    const listcontrol::ListState& state() const { return d.state(); }
    const listcontrol::IconCache& iconCache() const { return d.iconCache(); }
    const listcontrol::TipBox* tipBox() const { return d.tipBox(); }
    bool dragRepeating() const { return d.dragRepeating(); }
    int topRow() const { return d.topRow(); }

    listcontrol::McListBoxPrivate& d;
};

// The list's insides: inside(*list).state().
inline McListBoxAccess inside(listcontrol::McListBox& list) {
    return McListBoxAccess(list);
}
// Tests that hold the list as const only read through what this gives.
inline McListBoxAccess inside(const listcontrol::McListBox& list) {
    return McListBoxAccess(const_cast<listcontrol::McListBox&>(list));
}
