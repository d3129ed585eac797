// TranslateColor and BlendColor.
#include "listcontrol/paint/colours.h"

#include <QGuiApplication>
#include <QPalette>
#include <cmath>
#include <optional>

namespace listcontrol {

namespace {

struct PaletteEntry {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The system colour numbers and the palette entry that plays the same part.
// The list control itself uses 15 (button face), 17 (grey text), 18 (button
// text) and 24 (tooltip background); the others follow the nearest role.
// Number 25 has no colour, and numbers past 30 do not exist.
std::optional<PaletteEntry> paletteEntryFor(unsigned number) {
    using P = QPalette;
    switch (number) {
        case 0:
            return PaletteEntry{P::Active, P::Button};  // scroll bar
        case 1:
            return PaletteEntry{P::Active, P::Dark};  // desktop
        case 2:
            return PaletteEntry{P::Active, P::Highlight};  // active caption
        case 3:
            return PaletteEntry{P::Inactive, P::Window};  // inactive caption
        case 4:
            return PaletteEntry{P::Active, P::Window};  // menu
        case 5:
            return PaletteEntry{P::Active, P::Base};  // window
        case 6:
            return PaletteEntry{P::Active, P::Shadow};  // window frame
        case 7:
            return PaletteEntry{P::Active, P::WindowText};  // menu text
        case 8:
            return PaletteEntry{P::Active, P::Text};  // window text
        case 9:
            return PaletteEntry{P::Active, P::HighlightedText};  // caption text
        case 10:
            return PaletteEntry{P::Active, P::Button};  // active border
        case 11:
            return PaletteEntry{P::Inactive, P::Button};  // inactive border
        case 12:
            return PaletteEntry{P::Active, P::Mid};  // application workspace
        case 13:
            return PaletteEntry{P::Active, P::Highlight};  // highlight
        case 14:
            return PaletteEntry{P::Active, P::HighlightedText};  // highlighted text
        case 15:
            return PaletteEntry{P::Active, P::Button};  // button face
        case 16:
            return PaletteEntry{P::Active, P::Dark};  // button shadow
        case 17:
            return PaletteEntry{P::Disabled, P::Text};  // grey text
        case 18:
            return PaletteEntry{P::Active, P::ButtonText};  // button text
        case 19:
            return PaletteEntry{P::Inactive, P::WindowText};  // inactive caption text
        case 20:
            return PaletteEntry{P::Active, P::Light};  // button highlight
        case 21:
            return PaletteEntry{P::Active, P::Shadow};  // 3D dark shadow
        case 22:
            return PaletteEntry{P::Active, P::Midlight};  // 3D light
        case 23:
            return PaletteEntry{P::Active, P::ToolTipText};  // tooltip text
        case 24:
            return PaletteEntry{P::Active, P::ToolTipBase};  // tooltip background
        case 26:
            return PaletteEntry{P::Active, P::Link};  // hot-tracked item
        case 27:
            return PaletteEntry{P::Active, P::Highlight};  // active caption gradient
        case 28:
            return PaletteEntry{P::Inactive, P::Window};  // inactive caption gradient
        case 29:
            return PaletteEntry{P::Active, P::Highlight};  // menu highlight
        case 30:
            return PaletteEntry{P::Active, P::Window};  // menu bar
        default:
            return std::nullopt;
    }
}

int channel(std::uint32_t rgb, int shift) {
    return int((rgb >> shift) & 0xFF);
}

}  // namespace

std::int32_t TranslateColor(OleColor colour) {
    const unsigned highByte = colour >> 24;
    if (highByte == 0x00) return std::int32_t(colour);
    if (highByte != 0x80) return -1;
    const auto entry = paletteEntryFor(colour & 0x00FFFFFFu);
    if (!entry) return -1;
    const QColor c = QGuiApplication::palette().color(entry->group, entry->role);
    return std::int32_t(c.red() | c.green() << 8 | c.blue() << 16);
}

std::uint32_t BlendColor(OleColor a, OleColor b, int weight) {
    // -1 from a failed translation has 255 in every byte, which is how it mixes.
    const auto ra = std::uint32_t(TranslateColor(a));
    const auto rb = std::uint32_t(TranslateColor(b));
    std::uint32_t result = 0;
    for (int shift : {16, 8, 0}) {
        // Two quotients in double precision, added, then rounded with the
        // current (to nearest, ties to even) rounding mode.
        const double mixed = (255 - weight) * double(channel(rb, shift)) / 255.0 +
                             weight * double(channel(ra, shift)) / 255.0;
        result |= std::uint32_t(std::nearbyint(mixed)) << shift;
    }
    return result;
}

}  // namespace listcontrol
