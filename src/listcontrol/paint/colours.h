// Colour helpers of the list control: OLE colours to RGB, and mixing two
// colours by a weight.
#pragma once

#include <cstdint>

namespace listcontrol {

// An OLE colour: 0x00BBGGRR for red, green and blue (red in the low byte), or
// 0x800000nn for system colour number nn.
using OleColor = std::uint32_t;

// The RGB value (0x00BBGGRR) of an OLE colour. A system colour takes its
// value from the application's palette at the time of the call; -1 when the
// colour names no colour (an unknown system colour number, or a high byte
// other than 0x00 and 0x80).
std::int32_t TranslateColor(OleColor colour);

// weight/255 of `a` mixed with (255 - weight)/255 of `b`, each channel
// rounded to the nearest integer with halves to even; weight is 0 to 255.
// Both colours are translated first; one that cannot be translated mixes as
// 255 in every channel.
std::uint32_t BlendColor(OleColor a, OleColor b, int weight);

}  // namespace listcontrol
