// DrawGradient and PaintGradientDIB: one ramp per call, one 1:1 copy to the surface.
#include "listcontrol/paint/gradient.h"

#include <cmath>
#include <vector>

#include "platform/surface.h"

namespace listcontrol {

namespace {

// Round to nearest, halves to even (the default rounding mode).
int roundEven(double v) {
    return int(std::nearbyint(v));
}

struct Channels {
    int r, g, b;
};

Channels split(std::int32_t colour) {
    const auto c = std::uint32_t(colour) & 0xFFFFFFu;
    return {int(c & 0xFF), int((c >> 8) & 0xFF), int(c >> 16)};
}

// Pixel value of the buffer: red in the high byte, blue in the low one.
std::uint32_t pixel(int r, int g, int b) {
    return std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
}

// n steps from a to b. Integer division truncates toward zero, so a middle
// step leans toward the start colour; a single step is the half-and-half mix.
std::vector<std::uint32_t> ramp(Channels a, Channels b, int n) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(n));
    if (n == 1) {
        out[0] = pixel(a.r / 2 + b.r / 2, a.g / 2 + b.g / 2, a.b / 2 + b.b / 2);
        return out;
    }
    auto step = [n](int from, int to, int k) {
        return from + int(std::int64_t(to - from) * k / (n - 1));
    };
    for (int k = 0; k < n; ++k)
        out[std::size_t(k)] = pixel(step(a.r, b.r, k), step(a.g, b.g, k), step(a.b, b.b, k));
    return out;
}

std::int32_t translated(OleColor colour) {
    // A system colour has the high bit set, so it reads as negative.
    return std::int32_t(colour) < 0 ? TranslateColor(colour) : std::int32_t(colour);
}

}  // namespace

void PaintGradientDIB(platform::Surface& surface, int x, int y, int width, int height,
                      std::int32_t start, std::int32_t end, int style) {
    if (width < 1 || height < 1) return;
    const int n = style == kGradientHorizontal ? width
                  : style == kGradientVertical ? height
                                               : width + height - 1;
    const std::vector<std::uint32_t> steps = ramp(split(start), split(end), n);

    // Stored bottom-up: the row seen at y is row height - 1 - y of the buffer.
    std::vector<std::uint32_t> buffer(std::size_t(width) * std::size_t(height), 0);
    for (int row = 0; row < height; ++row) {
        std::uint32_t* out = buffer.data() + std::size_t(height - 1 - row) * std::size_t(width);
        for (int col = 0; col < width; ++col) {
            switch (style) {
                case kGradientHorizontal:
                    out[col] = steps[std::size_t(col)];
                    break;
                case kGradientVertical:
                    out[col] = steps[std::size_t(row)];
                    break;
                case kGradientDiagonalDown:
                    out[col] = steps[std::size_t(col + row)];
                    break;
                case kGradientDiagonalUp:
                    out[col] = steps[std::size_t(col + (height - 1 - row))];
                    break;
                default:
                    break;  // unknown style: black
            }
        }
    }
    surface.copyBottomUp(x, y, width, height, buffer);
}

void DrawGradient(platform::Surface& surface, int x, int y, int width, int height, OleColor colour1,
                  OleColor colour2, int style, bool reverse) {
    if (style == kGradientNone) return;
    const std::int32_t start = translated(reverse ? colour2 : colour1);
    const std::int32_t end = translated(reverse ? colour1 : colour2);
    if (style == kGradientHorizontalMirrored) {
        // The right half starts one pixel left of the exact middle, so with an
        // even width the two halves share a column and the last column is
        // left as it was.
        const int half = roundEven(width / 2.0);
        PaintGradientDIB(surface, x, y, half, height, start, end, kGradientHorizontal);
        PaintGradientDIB(surface, roundEven(width / 2.0 + x - 1), y, half, height, end, start,
                         kGradientHorizontal);
    } else if (style == kGradientVerticalMirrored) {
        const int half = roundEven(height / 2.0);
        PaintGradientDIB(surface, x, y, width, half, start, end, kGradientVertical);
        PaintGradientDIB(surface, x, roundEven(height / 2.0 + y - 1), width, half, end, start,
                         kGradientVertical);
    } else {
        PaintGradientDIB(surface, x, y, width, height, start, end, style);
    }
}

}  // namespace listcontrol
