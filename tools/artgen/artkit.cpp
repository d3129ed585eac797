/*
 * Draws the parts the pictures share, on images that carry their scale, so callers pass the same
 * coordinates at 1x and 2x. drawCard and drawButton first call drawShadow, which paints a rounded
 * shape on a layer of its own, blurs it and lays it down before the shape goes on top. blur counts
 * in device pixels while the drawing helpers count in picture pixels, so drawShadow converts the
 * radius between them.
 */
#include "artkit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <vector>

#include "layout.h"

namespace art {

QImage newImage(QSize size, int scale) {
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // A new QImage holds uninitialised memory, so it is cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    return image;
}

int scaleOf(const QPainter& painter) {
    return qRound(painter.device()->devicePixelRatio());
}

void drawEdge(QPainter& painter, QSize size, const QColor& colour) {
    const int w = size.width();
    const int h = size.height();
    // The strips overlap in the corner pixels, so a translucent colour would come out denser
    // there.
    painter.fillRect(QRect(0, 0, w, 1), colour);
    painter.fillRect(QRect(0, h - 1, w, 1), colour);
    painter.fillRect(QRect(0, 0, 1, h), colour);
    painter.fillRect(QRect(w - 1, 0, 1, h), colour);
}

QFont font(int pixelSize, bool bold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

namespace {

// One box pass along a line of `count` pixels, `stride` apart; edges are clamped.
void boxLine(QRgb* line, int count, int stride, int radius, std::vector<QRgb>& scratch) {
    // The averages are written back over the line, so the window reads from a copy of the original
    // pixels.
    scratch.resize(count);
    for (int i = 0; i < count; ++i) scratch[i] = line[i * stride];
    const int window = 2 * radius + 1;
    int sums[4] = {0, 0, 0, 0};
    auto add = [&](QRgb px, int sign) {
        sums[0] += sign * qAlpha(px);
        sums[1] += sign * qRed(px);
        sums[2] += sign * qGreen(px);
        sums[3] += sign * qBlue(px);
    };
    auto at = [&](int i) { return scratch[std::clamp(i, 0, count - 1)]; };
    // The first window is centred on pixel 0. With radius 2 it covers -2 to 2, and clamping makes
    // pixel 0 count three times.
    for (int i = -radius; i <= radius; ++i) add(at(i), 1);
    for (int i = 0; i < count; ++i) {
        line[i * stride] =
            qRgba(sums[1] / window, sums[2] / window, sums[3] / window, sums[0] / window);
        // Slides the window one pixel on, so the cost per pixel does not grow with the radius:
        // with radius 2 at i = 4, pixels 2 to 6 become 3 to 7.
        add(at(i + radius + 1), 1);
        add(at(i - radius), -1);
    }
}

}  // namespace

void blur(QImage& image, int radius) {
    if (radius <= 0) return;
    // Premultiplied pixels can be averaged channel by channel without fringes.
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
    std::vector<QRgb> scratch;
    const int width = image.width();
    const int height = image.height();
    // Counted in pixels of four bytes, this is the step from one row to the next that the column
    // sweeps need.
    const int stride = image.bytesPerLine() / 4;
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    // A box blur splits into a sweep along the rows and one down the columns. Three passes carry
    // colour up to 3 * radius pixels outwards.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y) boxLine(bits + y * stride, width, 1, radius, scratch);
        for (int x = 0; x < width; ++x) boxLine(bits + x, height, stride, radius, scratch);
    }
}

void drawShadow(QPainter& painter, const QRectF& rect, qreal cornerRadius, int blurRadius,
                qreal offsetY, const QColor& colour) {
    // The layer is drawn and blurred at the device resolution: the blur's radius is in device
    // pixels, so it grows with the scale and the shadow keeps its look.
    const int scale = scaleOf(painter);
    // Room for the full reach of the three passes: a blurRadius of 3 needs 9 pixels on each side.
    // At 2x the radius is 6 device pixels and the reach 18, which is again 9 pixels.
    const int margin = blurRadius * 3;
    QImage layer = newImage(rect.size().toSize() + QSize(2 * margin, 2 * margin), scale);
    {
        // The inner block ends this painter before blur writes to the layer's pixels directly.
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(margin, margin, rect.width(), rect.height()), cornerRadius,
                          cornerRadius);
    }
    blur(layer, blurRadius * scale);
    // The shape sits at (margin, margin) inside the layer, so moving back by the margin puts it
    // exactly under rect before offsetY lowers it.
    painter.drawImage(rect.topLeft() + QPointF(-margin, -margin + offsetY), layer);
}

void drawCard(QPainter& painter, const QRectF& rect, qreal cornerRadius, const QColor& fill) {
    drawShadow(painter, rect, cornerRadius, 3, 1.5, colour::shadow);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour::cardEdge, 1));
    painter.setBrush(fill);
    // A pen is centred on its path, so the half-pixel inset keeps the edge inside rect on whole
    // pixels: a left side at 16 is stroked from 16 to 17.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.restore();
}

void drawHeaderBand(QPainter& painter, int width) {
    QLinearGradient band(0, 0, 0, kHeaderHeight);
    band.setColorAt(0, colour::headerTop);
    band.setColorAt(1, colour::headerBottom);
    painter.fillRect(QRect(0, 0, width, kHeaderHeight), band);
    // A faint lit edge at the top and a hairline at the bottom give the band some depth
    // without drawing attention; neither reaches the title buttons' rows.
    painter.fillRect(QRect(0, 0, width, 1), QColor(255, 255, 255, 28));
    painter.fillRect(QRect(0, kHeaderHeight - 1, width, 1), QColor(0x1C, 0x20, 0x3C));
    // The band casts a short shadow onto the body below it.
    QLinearGradient drop(0, kHeaderHeight, 0, kHeaderHeight + 6);
    drop.setColorAt(0, QColor(0x1C, 0x20, 0x3C, 60));
    drop.setColorAt(1, QColor(0x1C, 0x20, 0x3C, 0));
    // These six rows lie on the body, so fillBody has to run before this function or it would
    // paint over them.
    painter.fillRect(QRect(0, kHeaderHeight, width, 6), drop);
}

void drawLogo(QPainter& painter, const QRectF& box, const QColor& from, const QColor& to,
              const QColor& dots) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Moving before scaling keeps the offset in the caller's units; the other order would multiply
    // it by s.
    painter.translate(box.topLeft());
    // The width sets the scale of both axes: a box 46 wide gives 1.4375.
    const qreal s = box.width() / 32.0;  // the mark is designed on a 32-unit square
    painter.scale(s, s);

    // The bubble: a rounded body with a tail at its lower left.
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1, 2, 30, 22), 8, 8);
    QPainterPath tail;
    tail.moveTo(7, 20);
    tail.lineTo(6, 30);
    tail.lineTo(16, 22);
    tail.closeSubpath();
    // Body and tail overlap, and a path's default odd-even rule would leave that overlap unfilled,
    // so they are merged into one outline.
    bubble = bubble.united(tail);

    QLinearGradient fill(0, 2, 0, 30);
    fill.setColorAt(0, from);
    fill.setColorAt(1, to);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(bubble);

    painter.setBrush(dots);
    // The centres fall at x = 9, 16 and 23, symmetric about the middle of the body.
    for (int i = 0; i < 3; ++i) painter.drawEllipse(QPointF(9 + i * 7, 13), 2.4, 2.4);
    painter.restore();
}

void drawButton(QPainter& painter, const QRectF& rect, const QColor& top, const QColor& bottom,
                const QColor& edge, const QColor& text, const QString& caption, int pixelSize,
                bool bold) {
    drawShadow(painter, rect, 5, 2, 1, colour::shadow);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    // drawText takes its colour from the pen, which held the edge colour until here.
    painter.setPen(text);
    painter.setFont(font(pixelSize, bold));
    painter.drawText(rect, Qt::AlignCenter, caption);
    painter.restore();
}

void fillBody(QPainter& painter, const QRect& rect) {
    // The gradient ends at rect.height(), which is the bottom edge for a rect that starts at y =
    // 0. Rows above kHeaderHeight get plain bodyTop, since a gradient extends its end colours.
    QLinearGradient body(0, kHeaderHeight, 0, rect.height());
    body.setColorAt(0, colour::bodyTop);
    body.setColorAt(1, colour::bodyBottom);
    painter.fillRect(rect, body);
}

}  // namespace art
