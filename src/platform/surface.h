// A drawing surface with a persistent back image: the drawing operations a
// self-drawn control paints with. The widget's paintEvent only shows image().
//
// Coordinates and sizes are the widget's own (logical) pixels. The back image
// is made at a device pixel ratio, the screen's, so that on a high-density
// screen text and pictures are drawn at the screen's resolution rather than
// scaled up: each logical pixel of a frame, a line, a focus dot or a copied
// buffer covers its whole block of device pixels, sharp, and text and
// pictures go through QPainter at the device resolution. At a ratio of 1 a
// logical pixel is a pixel of image().
#pragma once

#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <span>

#include "platform/picture.h"

namespace platform {

// A colour as red + green * 256 + blue * 65536 (0x00BBGGRR, red in the low
// byte). The surface draws only such RGB values and ignores the high byte:
// callers translate system colours (0x800000nn) before they hand them over.
using ColorRef = std::uint32_t;

QColor toQColor(ColorRef colour);
ColorRef fromQColor(const QColor& colour);

// Text-format flags of drawText, with the platform's values. The horizontal
// alignment applies to every line; the vertical one to a single line only.
enum TextFormat : int {
    kTextLeft = 0,
    kTextCenter = 0x1,
    kTextRight = 0x2,
    kTextVCenter = 0x4,      // with kTextSingleLine
    kTextBottom = 0x8,       // with kTextSingleLine
    kTextSingleLine = 0x20,  // line breaks are not honoured: one line
    kTextNoClip = 0x100,
};

class Surface {
public:
    // An empty surface (0 x 0). Pen black, fill white, clear colour white,
    // the application's font.
    Surface() = default;
    explicit Surface(QSize size);

    // Changes the size of the back image. The part that both sizes share
    // keeps its pixels; new area gets the colour of the last Clear (white
    // before any) with the background picture over it.
    void resize(QSize size);
    QSize size() const { return size_; }
    int width() const { return size_.width(); }
    int height() const { return size_.height(); }

    // The device pixel ratio of the back image, 1 until set. A new ratio
    // makes a new back image of the same logical size, cleared (the caller
    // paints it again); the same ratio changes nothing.
    void setDevicePixelRatio(qreal ratio);
    qreal devicePixelRatio() const { return ratio_; }

    // The back image (Format_RGB32) at the device pixel ratio, for the widget
    // to show and tests to read: size() times the ratio, in device pixels.
    const QImage& image() const { return image_; }

    // Fills the whole surface with `colour`, then draws the background
    // picture, if any, over it.
    void Clear(ColorRef colour);

    // The background picture, drawn at its own size at the top left corner.
    // Setting it draws it at once; every Clear draws it again. A null picture
    // removes it (what it covered stays until the next Clear).
    void setBackgroundPicture(const Picture& picture);
    const Picture& backgroundPicture() const { return background_; }

    // The pen colour is the colour of frames, lines and text.
    void setPenColor(ColorRef colour) { pen_ = colour & 0xFFFFFF; }
    ColorRef penColor() const { return pen_; }
    // The fill colour is the inside of Rectangle.
    void setFillColor(ColorRef colour) { fill_ = colour & 0xFFFFFF; }
    ColorRef fillColor() const { return fill_; }

    void setFont(const QFont& font) { font_ = font; }
    const QFont& Font() const { return font_; }
    void setBold(bool bold) { font_.setBold(bold); }

    // A frame one pixel wide in the pen colour with the inside in the fill
    // colour. Right and bottom are exclusive: the frame's right column is
    // right - 1 and its bottom row bottom - 1. An empty rectangle (right <=
    // left or bottom <= top) draws nothing.
    void Rectangle(int left, int top, int right, int bottom);

    // A solid line one pixel wide from (x1, y1) up to, but not including,
    // (x2, y2). Coordinates may be fractional: a coordinate lands on the
    // pixel that contains it (10.5 is pixel 10).
    void Line(double x1, double y1, double x2, double y2) { Line(x1, y1, x2, y2, pen_); }
    void Line(double x1, double y1, double x2, double y2, ColorRef colour);

    // Draws `text` in the pen colour and the current font, transparently,
    // into the rectangle (right and bottom exclusive) and clipped to it unless
    // `format` has kTextNoClip. Each line (broken at "\r\n", "\r" or "\n",
    // unless kTextSingleLine) is aligned by the TextFormat flags in `format`:
    // left, centred or right; a single line also to the top, the middle or the
    // bottom. Lines start at the top and are never wrapped; other flags of the
    // platform's set are ignored.
    // The text is drawn as it stands: "&" is an ordinary character, never a
    // mnemonic prefix, so a name such as "Tom&Jerry" shows whole.
    void drawText(const QString& text, int left, int top, int right, int bottom, int format);

    // Extent of `text` in the current font: the widest line, and the height
    // of all its lines (at least one line).
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;

    // The dotted focus frame around the rectangle (right and bottom
    // exclusive), drawn by inverting every other pixel of its border, so
    // drawing the same frame twice restores the pixels.
    void DrawFocusRect(int left, int top, int right, int bottom);

    // A 1:1 copy of a width x height buffer of pixel values R * 65536 +
    // G * 256 + B whose first row is the bottom row on screen, to (x, y).
    // Nothing is drawn when the buffer is smaller than width * height.
    void copyBottomUp(int x, int y, int width, int height, std::span<const std::uint32_t> pixels);

    // The picture scaled into the rectangle at (x, y) of width x height; an
    // icon is rendered at that size. Nothing for a null picture or an empty
    // rectangle.
    void drawPicture(const Picture& picture, int x, int y, int width, int height);

private:
    void fill(ColorRef colour);
    // The device pixels of logical column or row `n` begin at device(n).
    int device(int n) const;
    // The logical pixels there are; empty while there is no back image.
    QRect bounds() const;
    QImage makeImage(QSize size) const;
    // Sets, or inverts the colour bits of, the device pixels of logical pixel
    // (x, y), which must lie inside the surface.
    void setPixel(int x, int y, QRgb pixel);
    void invertPixel(int x, int y);

    QSize size_{0, 0};
    qreal ratio_ = 1;
    QImage image_;
    ColorRef pen_ = 0x000000;
    ColorRef fill_ = 0xFFFFFF;
    ColorRef clearColour_ = 0xFFFFFF;
    QFont font_;
    Picture background_;
};

}  // namespace platform
