// ListLook: the user list's colours, fitted to the window's palette.
#pragma once

#include <QPalette>

#include "listcontrol/paint/colours.h"
#include "platform/picture.h"

namespace listcontrol {
class McListBox;
}

namespace client {

using listcontrol::McListBox;
using listcontrol::OleColor;

// The list comes with the console's design: a pale background picture and
// blue names. On a light palette that stays, with the names darkened where
// they would be too faint on it; on a dark palette the picture goes, the
// background is the palette's and the names are the same hue made light
// enough to read (WCAG's 4.5:1). Taken from the list as its design left it,
// so it can be applied again whenever the palette changes.
class ListLook {
public:
    explicit ListLook(const McListBox& designed);
    void apply(McListBox& list, const QPalette& palette) const;

private:
    platform::Picture picture_;
    OleColor back_ = 0;
    OleColor fore_ = 0;
    OleColor grid_ = 0;
};

}  // namespace client
