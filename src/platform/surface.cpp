// Surface: pixel-exact drawing on the back image (rectangles, lines, focus
// frames, copies) and QPainter for text and pictures.
#include "platform/surface.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

QRgb toPixel(ColorRef colour) {
    return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// drawText's line breaks: a CR LF pair, or either character alone.
QStringList splitLines(const QString& text) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return text.split(breaks);
}

}  // namespace

QColor toQColor(ColorRef colour) {
    return QColor(toPixel(colour));
}

ColorRef fromQColor(const QColor& colour) {
    return ColorRef(colour.red()) | ColorRef(colour.green()) << 8 | ColorRef(colour.blue()) << 16;
}

Surface::Surface(QSize size) : size_(size.expandedTo(QSize(0, 0))), image_(makeImage(size_)) {
    if (image_.isNull()) size_ = QSize(0, 0);
    fill(clearColour_);
}

QRect Surface::bounds() const {
    return image_.isNull() ? QRect() : QRect(QPoint(0, 0), size_);
}

int Surface::device(int n) const {
    return ratio_ == 1 ? n : int(std::lround(n * ratio_));
}

QImage Surface::makeImage(QSize size) const {
    QImage image(QSize(device(size.width()), device(size.height())), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio_);
    return image;
}

void Surface::setPixel(int x, int y, QRgb pixel) {
    if (ratio_ == 1) {
        reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = pixel;
        return;
    }
    const int right = device(x + 1), bottom = device(y + 1);
    for (int dy = device(y); dy < bottom; ++dy) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(dy));
        for (int dx = device(x); dx < right; ++dx) row[dx] = pixel;
    }
}

void Surface::invertPixel(int x, int y) {
    const int right = device(x + 1), bottom = device(y + 1);
    for (int dy = device(y); dy < bottom; ++dy) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(dy));
        for (int dx = device(x); dx < right; ++dx) row[dx] ^= 0x00FFFFFF;
    }
}

void Surface::setDevicePixelRatio(qreal ratio) {
    if (ratio <= 0 || ratio == ratio_) return;
    ratio_ = ratio;
    image_ = makeImage(size_);
    if (image_.isNull()) size_ = QSize(0, 0);
    fill(clearColour_);
    setBackgroundPicture(background_);
}

void Surface::resize(QSize size) {
    size = size.expandedTo(QSize(0, 0));
    if (size == size_) return;
    QImage old = image_;
    size_ = size;
    image_ = makeImage(size_);
    if (image_.isNull()) {
        size_ = QSize(0, 0);  // too large to make: an empty surface, as before
        return;
    }
    fill(clearColour_);
    // The background goes under the kept pixels, so it shows in the new area only.
    setBackgroundPicture(background_);
    if (!old.isNull()) {
        QPainter p(&image_);
        p.drawImage(0, 0, old);
    }
}

void Surface::fill(ColorRef colour) {
    if (!image_.isNull()) image_.fill(toPixel(colour));
}

void Surface::Clear(ColorRef colour) {
    clearColour_ = colour & 0xFFFFFF;
    fill(clearColour_);
    setBackgroundPicture(background_);
}

void Surface::setBackgroundPicture(const Picture& picture) {
    background_ = picture;
    if (picture.isNull() || image_.isNull()) return;
    QPainter p(&image_);
    // At its own size: a picture of the surface's ratio is copied pixel for pixel; one of
    // another ratio (a 2x picture on a screen of 1x) is scaled smoothly to its logical size.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(0, 0, picture.toPixmap());
}

void Surface::Rectangle(int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top) return;
    const QRect frame(QPoint(left, top), QPoint(right - 1, bottom - 1));
    const QRect inside = frame.adjusted(1, 1, -1, -1);
    const QRect visible = frame.intersected(bounds());
    const QRgb penPixel = toPixel(pen_);
    const QRgb fillPixel = toPixel(fill_);
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        const bool edgeRow = y == frame.top() || y == frame.bottom();
        for (int x = visible.left(); x <= visible.right(); ++x) {
            setPixel(x, y, edgeRow || !inside.contains(x, y) ? penPixel : fillPixel);
        }
    }
}

void Surface::Line(double x1, double y1, double x2, double y2, ColorRef colour) {
    // Bresenham between the pixels that hold the two points; like the
    // platform's line call, the end pixel is left out.
    int x = int(std::floor(x1)), y = int(std::floor(y1));
    const int xEnd = int(std::floor(x2)), yEnd = int(std::floor(y2));
    const int dx = std::abs(xEnd - x), dy = -std::abs(yEnd - y);
    const int sx = x < xEnd ? 1 : -1, sy = y < yEnd ? 1 : -1;
    const QRgb pixel = toPixel(colour);
    int err = dx + dy;
    while (x != xEnd || y != yEnd) {
        if (bounds().contains(x, y)) setPixel(x, y, pixel);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void Surface::drawText(const QString& text, int left, int top, int right, int bottom, int format) {
    if (right <= left || bottom <= top || image_.isNull()) return;
    QPainter p(&image_);
    p.setFont(font_);
    p.setPen(toQColor(pen_));
    if (!(format & kTextNoClip))
        p.setClipRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
    const QFontMetrics metrics = p.fontMetrics();
    const bool singleLine = format & kTextSingleLine;
    QStringList lines = splitLines(text);
    int y = top;
    if (singleLine) {
        // The breaks stay in the text but start no new line.
        lines = QStringList{QString(text).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'))};
        if (format & kTextBottom) {
            y = bottom - metrics.height();
        } else if (format & kTextVCenter) {
            y = top + (bottom - top - metrics.height()) / 2;
        }
    }
    for (const QString& line : lines) {
        if (y >= bottom) break;
        const int lineWidth = metrics.horizontalAdvance(line);
        int x = left;
        if (format & kTextCenter) {
            x = left + (right - left - lineWidth) / 2;
        } else if (format & kTextRight) {
            x = right - lineWidth;
        }
        p.drawText(x, y + metrics.ascent(), line);
        y += metrics.height();
    }
}

int Surface::TextWidth(const QString& text) const {
    const QFontMetrics metrics =
        image_.isNull() ? QFontMetrics(font_) : QFontMetrics(font_, &image_);
    int widest = 0;
    for (const QString& line : splitLines(text))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

int Surface::TextHeight(const QString& text) const {
    const QFontMetrics metrics =
        image_.isNull() ? QFontMetrics(font_) : QFontMetrics(font_, &image_);
    return int(splitLines(text).size()) * metrics.height();
}

void Surface::DrawFocusRect(int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top) return;
    // Every pixel of the border is visited once (a one-pixel-high or -wide
    // frame would otherwise invert some twice); the dots follow a
    // checkerboard fixed to the surface, as a pattern brush would.
    auto invert = [this](int x, int y) {
        if (((x + y) & 1) != 0 || !bounds().contains(x, y)) return;
        invertPixel(x, y);
    };
    for (int x = left; x < right; ++x) {
        invert(x, top);
        if (bottom - 1 != top) invert(x, bottom - 1);
    }
    for (int y = top + 1; y < bottom - 1; ++y) {
        invert(left, y);
        if (right - 1 != left) invert(right - 1, y);
    }
}

void Surface::copyBottomUp(int x, int y, int width, int height,
                           std::span<const std::uint32_t> pixels) {
    if (width < 1 || height < 1 || pixels.size() < std::size_t(width) * std::size_t(height)) return;
    const QRect visible = QRect(x, y, width, height).intersected(bounds());
    for (int sy = visible.top(); sy <= visible.bottom(); ++sy) {
        const std::uint32_t* source =
            pixels.data() + std::size_t(height - 1 - (sy - y)) * std::size_t(width);
        for (int sx = visible.left(); sx <= visible.right(); ++sx)
            setPixel(sx, sy, 0xFF000000u | (source[sx - x] & 0x00FFFFFFu));
    }
}

void Surface::drawPicture(const Picture& picture, int x, int y, int width, int height) {
    if (picture.isNull() || width < 1 || height < 1 || image_.isNull()) return;
    // Scaled once, to the device pixels the rectangle covers.
    const QPixmap pixmap = picture.toPixmap(QSize(device(width), device(height)));
    if (pixmap.isNull()) return;
    QPainter p(&image_);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QRect(x, y, width, height), pixmap);
}

}  // namespace platform
