// McListBox's saved properties as one table: key, field, stored form and what
// a change repaints. An internal header of the list control.
#pragma once

#include <QFont>
#include <QString>
#include <variant>

#include "listcontrol/items/liststate.h"

namespace listcontrol {

class McListBox;
class McListBoxPrivate;

// What a change through the property's setter repaints after the notice.
enum class Repaint {
    Redraw,   // the rows are painted again
    Refresh,  // the rows that fit and the bars are worked out again, then painted
    Refill,   // the list is filled again from its folder, then refreshed
};

// The field of ListState that holds a property. Each type has one stored form:
// a picture or a font as a whole object, a colour as an unsigned 32-bit number,
// a flag, a signed number, a text.
using ListField =
    std::variant<platform::Picture ListState::*, QFont ListState::*, OleColor ListState::*,
                 bool ListState::*, int ListState::*, QString ListState::*>;

// One saved property. Its default is the field's initialiser in ListState,
// except the font, whose default is the container's (see McListBox).
struct ListProperty {
    const char* key;  // the saved key and the name in PropertyChanged
    ListField field;
    Repaint repaint;
    // Stored in 16 bits (its setter refuses anything wider).
    bool narrow = false;
    // Loaded through this setter, with its repaint, instead of stored as read;
    // a value the setter refuses loads the default the same way.
    void (McListBox::*loadThrough)(int) = nullptr;
    // Run right after this key is loaded: what depends on it and on the keys
    // before it.
    void (McListBoxPrivate::*afterLoad)() = nullptr;
};

}  // namespace listcontrol
