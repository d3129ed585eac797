/*
 * Holds a pixmap or an icon behind one value type, with kind_ deciding which members count.
 * Unusable input to a factory gives the null picture, so the other methods only switch on kind_.
 * Copies of a bitmap share one scaling cache through scaled_.
 */
#include "platform/picture.h"

#include "platform/pixmapfile.h"

namespace platform {

Picture Picture::fromPixmap(const QPixmap& pixmap) {
    Picture p;
    if (pixmap.isNull()) return p;
    p.kind_ = Kind::Bitmap;
    // Device pixels divided by the ratio: 64x64 at ratio 2 gives 32x32.
    p.size_ = pixmap.deviceIndependentSize().toSize();
    p.pixmap_ = pixmap;
    // Needed for every bitmap, since toPixmap(QSize) dereferences scaled_ without a check.
    p.scaled_ = std::make_shared<Scaled>();
    return p;
}

Picture Picture::fromIcon(const QIcon& icon, QSize size) {
    Picture p;
    if (icon.isNull() || size.isEmpty()) return p;
    p.kind_ = Kind::Icon;
    p.size_ = size;
    p.icon_ = icon;
    return p;
}

Picture Picture::fromFile(const QString& path) {
    Picture p = fromPixmap(loadPixmap(path));
    if (!p.isNull()) p.source_ = path;
    return p;
}

QPixmap Picture::toPixmap(QSize size) const {
    switch (kind_) {
        case Kind::Bitmap:
            if (size == pixmap_.size()) return pixmap_;
            // There is a single slot, so callers alternating between two sizes rescale on each
            // call.
            if (scaled_->size != size) {
                scaled_->pixmap =
                    pixmap_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                scaled_->size = size;
            }
            return scaled_->pixmap;
        case Kind::Icon:
            return icon_.pixmap(size);
        case Kind::None:
            break;
    }
    return {};
}

QPixmap Picture::toPixmap() const {
    return kind_ == Kind::Bitmap ? pixmap_ : toPixmap(size_);
}

bool Picture::operator==(const Picture& other) const {
    if (kind_ != other.kind_ || size_ != other.size_) return false;
    switch (kind_) {
        case Kind::Bitmap:
            // Copies of one pixmap share a cache key, which spares them the costly comparison of
            // pixels.
            return pixmap_.cacheKey() == other.pixmap_.cacheKey() ||
                   pixmap_.toImage() == other.pixmap_.toImage();
        case Kind::Icon:
            return icon_.cacheKey() == other.icon_.cacheKey();
        case Kind::None:
            break;
    }
    return true;
}

}  // namespace platform
