/*
 * Computes how well two colours contrast and shifts a colour's lightness until it can be read on a
 * given background. The log's palette is built on this: each console colour is unpacked from its
 * integer form, fitted to the palette's base colour and packed again.
 */
#include "client/logcolours.h"

#include <algorithm>
#include <cmath>

#include "chatlog/chatlog.h"
#include "client/clientlog.h"

namespace client {

namespace {

// The relative luminance of WCAG 2: each channel linearised from sRGB.
double luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White on
    // black gives 1.05 / 0.05 = 21; the 0.05 also keeps the divisor above zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& wanted, const QColor& background, double minRatio) {
    if (contrastRatio(wanted, background) >= minRatio) return wanted;
    // Towards whichever end stands further from the background; lightness
    // in small steps, so the colour moves no further than it must.
    const bool darker =
        contrastRatio(Qt::black, background) >= contrastRatio(Qt::white, background);
    const QColor hsl = wanted.toHsl();
    const float hue = hsl.hslHueF();
    const float saturation = hsl.hslSaturationF();
    float lightness = hsl.lightnessF();
    // A hundred steps of 0.01 span the whole lightness range, so the loop reaches the end from any
    // start.
    for (int step = 0; step < 100; ++step) {
        lightness = std::clamp(lightness + (darker ? -0.01f : 0.01f), 0.0f, 1.0f);
        // Qt reports a hue of -1 for greys, which fromHslF() does not take as a hue; with no
        // saturation, 0 serves as well.
        const QColor candidate = QColor::fromHslF(std::max(hue, 0.0f), saturation, lightness);
        if (contrastRatio(candidate, background) >= minRatio) return candidate.toRgb();
    }
    // Reached when no step met minRatio, as when a ratio of 21 is asked against a mid grey: the
    // end with the better contrast is returned.
    return darker ? QColor(Qt::black) : QColor(Qt::white);
}

LogColours LogColours::forPalette(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const auto fit = [&](quint32 console) { return toBgr(readableOn(fromBgr(console), base)); };
    LogColours c;
    c.text = toBgr(readableOn(palette.color(QPalette::Active, QPalette::Text), base));
    c.server = fit(chatlog::kLogNavy);
    c.name = fit(chatlog::kLogMaroon);
    c.joined = fit(chatlog::kLogGreen);
    c.left = fit(chatlog::kLogGrey);
    c.problem = c.name;
    c.mention = fit(kLogMention);
    c.marker = fit(kLogMarker);
    return c;
}

quint32 toBgr(const QColor& colour) {
    // Red takes the lowest byte: red 0x12, green 0x34 and blue 0x56 become 0x563412.
    return quint32(colour.red()) | quint32(colour.green()) << 8 | quint32(colour.blue()) << 16;
}

QColor fromBgr(quint32 colour) {
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

}  // namespace client
