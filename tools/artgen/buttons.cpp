// The title buttons: close, about and minimise, each normal and pressed.
//
// A button is a 15-pixel picture laid over the title band. Each picture starts as a copy of the
// skin at its button's place, so it is opaque (it needs no transparency from the window code) and
// still looks like a round button sitting on the band. The about window uses the same band, and
// the close picture sits there as well.

#include <QPainter>
#include <QPainterPath>

#include "artgen.h"
#include "artkit.h"
#include "layout.h"

namespace art {

namespace {

// Each picture is a piece of the title band, so every place it is shown must lie on the band.
static_assert(kCloseButtonRect.bottom() < kHeaderHeight &&
              kAboutCloseRect.bottom() < kHeaderHeight);
static_assert(kAboutButtonRect.top() == kCloseButtonRect.top() &&
              kMinButtonRect.top() == kCloseButtonRect.top());

enum class Glyph { Close, About, Minimise };

void drawGlyph(QPainter& p, Glyph glyph, const QColor& ink, qreal shift) {
    const QPointF c(7.5, 7.5 + shift);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap));
    switch (glyph) {
        case Glyph::Close:
            p.drawLine(c + QPointF(-2.6, -2.6), c + QPointF(2.6, 2.6));
            p.drawLine(c + QPointF(-2.6, 2.6), c + QPointF(2.6, -2.6));
            break;
        case Glyph::Minimise:
            // Two pixels thick on whole rows, so the bar stays crisp.
            p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(c + QPointF(-3.5, 0.5), c + QPointF(3.5, 0.5));
            break;
        case Glyph::About:
            // The dot and the stem need a clear pixel between them at this size.
            p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(c + QPointF(0, -1.5), c + QPointF(0, 3.5));
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawEllipse(c + QPointF(0, -3.6), 1.0, 1.0);
            break;
    }
}

QImage button(const QImage& skin, const QRect& place, Glyph glyph, bool pressed,
              const QColor& pressedFill) {
    // The place is in pixels, the skin's image in device pixels.
    const int scale = qRound(skin.devicePixelRatio());
    QImage image = skin.copy(QRect(place.topLeft() * scale, place.size() * scale))
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(1, 1, 13, 13);
    if (pressed) {
        // Pressed: the disc fills with the button's colour and its glyph sinks a pixel.
        p.setPen(Qt::NoPen);
        p.setBrush(pressedFill.darker(125));
        p.drawEllipse(disc);
        p.setBrush(pressedFill);
        p.drawEllipse(disc.adjusted(0.8, 1.3, -0.8, -0.3));
        drawGlyph(p, glyph, Qt::white, 1);
    } else {
        p.setPen(QPen(QColor(255, 255, 255, 70), 1));
        p.setBrush(QColor(255, 255, 255, 26));
        p.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
        drawGlyph(p, glyph, QColor(0xE4, 0xE7, 0xF7), 0);
    }
    p.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

QList<QImage> renderTitleButtons(const QImage& skin) {
    // The order of CrossL: the pictures are numbered from 1 in this order.
    return {
        button(skin, kCloseButtonRect, Glyph::Close, false, colour::closePressed),    // 1
        button(skin, kCloseButtonRect, Glyph::Close, true, colour::closePressed),     // 2
        button(skin, kAboutButtonRect, Glyph::About, false, colour::buttonPressed),   // 3
        button(skin, kAboutButtonRect, Glyph::About, true, colour::buttonPressed),    // 4
        button(skin, kMinButtonRect, Glyph::Minimise, false, colour::buttonPressed),  // 5
        button(skin, kMinButtonRect, Glyph::Minimise, true, colour::buttonPressed),   // 6
    };
}

}  // namespace art
