// Drawing helpers shared by every picture: fonts, soft shadows, cards, the title band, the logo.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSize>

class QPainter;

namespace art {

// A transparent ARGB image of `size` pixels, drawn at `scale` device pixels to the pixel: the
// image holds size * scale pixels and carries the scale as its device pixel ratio, so a painter on
// it takes the same coordinates at every scale and draws lines, shapes and text at the device
// resolution. Every picture is drawn through one of these, once at 1x and once at 2x.
QImage newImage(QSize size, int scale = 1);

// The device pixels per pixel of what `painter` draws on (1 or 2).
int scaleOf(const QPainter& painter);

// "DejaVu Sans" at a pixel size, without hinting, so every machine draws the same glyphs.
QFont font(int pixelSize, bool bold = false);

// Blurs an ARGB32_Premultiplied image in place: three box passes, close to a Gaussian.
void blur(QImage& image, int radius);

// A one-pixel frame along the edges of a picture of `size` pixels: filled strips, which cover
// whole device pixels at every scale (an aliased pen of width 1 would straddle them at 2x).
void drawEdge(QPainter& painter, QSize size, const QColor& colour);

// A soft shadow under a rounded rectangle, offset downwards.
void drawShadow(QPainter& painter, const QRectF& rect, qreal cornerRadius, int blurRadius,
                qreal offsetY, const QColor& colour);

// A white card with a one-pixel edge and a soft shadow. `rect` is the card's outer edge.
void drawCard(QPainter& painter, const QRectF& rect, qreal cornerRadius, const QColor& fill);

// The title band across the top of a window: kHeaderHeight pixels of the shared gradient.
void drawHeaderBand(QPainter& painter, int width);

// The window body's background: a soft vertical gradient below the title band.
void fillBody(QPainter& painter, const QRect& rect);

// The program's mark, a speech bubble with three dots, fitted into `box` (square).
void drawLogo(QPainter& painter, const QRectF& box, const QColor& from, const QColor& to,
              const QColor& dots);

// A push button drawn into a picture: a rounded gradient with a centred caption.
void drawButton(QPainter& painter, const QRectF& rect, const QColor& top, const QColor& bottom,
                const QColor& edge, const QColor& text, const QString& caption, int pixelSize,
                bool bold);

}  // namespace art
