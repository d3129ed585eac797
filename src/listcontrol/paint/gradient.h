// Linear two-colour gradient fills of the list control, computed in memory and
// copied to the surface 1:1.
#pragma once

#include <cstdint>

#include "listcontrol/paint/colours.h"

namespace platform {
class Surface;
}

namespace listcontrol {

// Gradient styles (the values of BackGradient and SelGradient).
enum GradientStyle : int {
    kGradientNone = 0,
    kGradientHorizontal = 1,          // start at the left edge, end at the right
    kGradientHorizontalMirrored = 2,  // start at both side edges, end in the middle
    kGradientVertical = 3,            // start at the top, end at the bottom
    kGradientVerticalMirrored = 4,    // start at the top and bottom, end in the middle
    kGradientDiagonalDown = 5,        // start at the top left, end at the bottom right
    kGradientDiagonalUp = 6,          // start at the bottom left, end at the top right
};

// Fills the rectangle (x, y, width, height) from colour1 to colour2, or from
// colour2 to colour1 when `reverse` is true. Style 0 draws nothing; the
// mirrored styles draw two halves of round(width / 2) (or height) that share
// the column (row) just left of (above) the middle; any style outside 0 to 6
// fills the rectangle black. System colours are translated first.
void DrawGradient(platform::Surface& surface, int x, int y, int width, int height, OleColor colour1,
                  OleColor colour2, int style, bool reverse);

// One linear ramp from `start` to `end` over the rectangle in style 1, 3, 5
// or 6; any other style fills it black. Only the low 24 bits of each colour
// count, so a colour that failed to translate (-1) is white. An empty
// rectangle draws nothing.
void PaintGradientDIB(platform::Surface& surface, int x, int y, int width, int height,
                      std::int32_t start, std::int32_t end, int style);

}  // namespace listcontrol
