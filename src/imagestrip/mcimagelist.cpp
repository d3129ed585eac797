#include "imagestrip/mcimagelist.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace imagestrip {

using platform::Picture;

namespace {

// A saved count beyond this can only come from a damaged design: sizing the strip
// to it would take all the machine's memory, so loading treats it as unreadable.
constexpr int kMaxLoadedImages = 1 << 16;

// To the nearest integer, halves to the even neighbour (the default rounding mode).
int roundEven(double x) {
    return int(std::nearbyint(x));
}

QString imagesKey(int index) {
    return QStringLiteral("Images%1").arg(index);
}

}  // namespace

McImageList::McImageList(QWidget* parent, bool userMode) : QWidget(parent), userMode_(userMode) {
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    surface_.setFont(tahoma);
    // The highlight of the current cell is framed with the pen and filled with
    // the brush a fresh device context has: black on white.
    surface_.setPenColor(0x000000);
    surface_.setFillColor(0xFFFFFF);
    // Hidden at run time, but shown in a designer and in the gallery: a
    // screen reader names it there. A host may give it a name of its own.
    setAccessibleName(QStringLiteral("Image list"));
    if (userMode_) QWidget::setVisible(false);
}

Picture McImageList::ListImages(int index) const {
    checkIndex(index);
    return pictures_[size_t(index)];
}

void McImageList::setListImages(int index, const Picture& picture) {
    checkIndex(index);
    pictures_[size_t(index)] = picture;
    Redraw();
}

Picture McImageList::Image() {
    if (pictures_.empty()) {
        pictures_.resize(1);
        Redraw();
        return {};
    }
    // Only a loaded CurrentImage can lie outside a filled strip. Give no picture
    // and keep every stored one.
    if (currentImage_ < 0 || currentImage_ >= ImageCount()) return {};
    return pictures_[size_t(currentImage_)];
}

void McImageList::setImage(const Picture& picture) {
    checkIndex(currentImage_);
    pictures_[size_t(currentImage_)] = picture;
    emit PropertyChanged(QStringLiteral("Image"));
    Redraw();
}

void McImageList::setCurrentImage(int value) {
    currentImage_ = value < 0 ? 0 : value;
    if (currentImage_ > ImageCount() - 1) currentImage_ = ImageCount() - 1;
    emit PropertyChanged(QStringLiteral("CurrentImage"));
    Redraw();
}

void McImageList::AddNewImage(const Picture& picture) {
    pictures_.push_back(picture);
    currentImage_ = ImageCount() - 1;
    Redraw();
}

void McImageList::RemoveImage(bool remove) {
    if (!remove || pictures_.empty()) return;
    // There is no current picture to remove when a loaded CurrentImage lies
    // outside the strip; refusing keeps every picture.
    checkIndex(currentImage_);
    pictures_.erase(pictures_.begin() + currentImage_);
    if (currentImage_ > ImageCount() - 1) currentImage_ = ImageCount() - 1;
    Redraw();
}

void McImageList::MoveImageTo(int target) {
    if (target > ImageCount() - 1) target = ImageCount() - 1;
    checkIndex(currentImage_);
    checkIndex(target);
    std::swap(pictures_[size_t(currentImage_)], pictures_[size_t(target)]);
    Redraw();
}

Picture McImageList::CyclePic(bool up) {
    // An empty strip has no picture to give; fail before touching CurrentImage.
    checkIndex(0);
    if (up) {
        setCurrentImage(currentImage_ + 1 == ImageCount() ? 0 : currentImage_ + 1);
    } else {
        setCurrentImage(currentImage_ != 0 ? currentImage_ - 1 : ImageCount() - 1);
    }
    return ListImages(currentImage_);
}

void McImageList::InitProperties() {
    currentImage_ = 0;
    pictures_.clear();
    Redraw();
}

void McImageList::ReadProperties(const platform::PropertyBag& bag) {
    try {
        const int count = bag.ReadProperty(QStringLiteral("ImageCount"), 0).toInt();
        if (count != 0) {
            if (count < 0 || count > kMaxLoadedImages) {
                throw platform::PropertyError("ImageCount out of range");
            }
            pictures_.assign(size_t(count), Picture());
            for (int i = 0; i < count; ++i) {
                const QVariant v = bag.ReadProperty(imagesKey(i));
                if (v.metaType() != QMetaType::fromType<Picture>()) {
                    throw platform::PropertyError("missing picture");
                }
                pictures_[size_t(i)] = v.value<Picture>();
            }
        }
        currentImage_ = bag.ReadProperty(QStringLiteral("CurrentImage"), 0).toInt();
    } catch (const platform::PropertyError&) {
        // A damaged design loads as far as it can be read.
    }
    Redraw();
}

void McImageList::WriteProperties(platform::PropertyBag& bag) const {
    for (int i = 0; i < ImageCount(); ++i) {
        bag.WriteProperty(imagesKey(i), QVariant::fromValue(pictures_[size_t(i)]));
    }
    bag.WriteProperty(QStringLiteral("ImageCount"), ImageCount());
    bag.WriteProperty(QStringLiteral("CurrentImage"), currentImage_, 0);
}

void McImageList::setVisible(bool visible) {
    if (userMode_ && visible) return;
    QWidget::setVisible(visible);
}

void McImageList::paintEvent(QPaintEvent* event) {
    if (userMode_) return;
    if (surface_.devicePixelRatio() != devicePixelRatioF()) Redraw();
    QPainter painter(this);
    // The source rectangle is in the back image's device pixels.
    const qreal ratio = surface_.devicePixelRatio();
    const QRectF r(event->rect());
    painter.drawImage(r, surface_.image(), QRectF(r.topLeft() * ratio, r.size() * ratio));
}

void McImageList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Redraw();
}

void McImageList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Redraw();
}

void McImageList::checkIndex(int index) const {
    if (index < 0 || index >= ImageCount()) {
        throw std::out_of_range("McImageList: picture " + std::to_string(index) +
                                " is outside the strip of " + std::to_string(ImageCount()));
    }
}

void McImageList::Redraw() {
    if (userMode_) return;
    surface_.setDevicePixelRatio(devicePixelRatioF());
    surface_.resize(size());
    // The control's background is the button face, as a user control's is.
    surface_.Clear(platform::fromQColor(palette().color(QPalette::Button)));
    update();
    if (pictures_.empty()) return;

    const int innerWidth = surface_.width();
    const int innerHeight = surface_.height();
    const double cellWidth = double(innerWidth - 1) / ImageCount();
    const int labelTop = roundEven(innerHeight - surface_.TextHeight(QStringLiteral("A")));
    const int labelBottom = innerHeight;
    for (int i = 0; i < ImageCount(); ++i) {
        const int left = roundEven(i * cellWidth);
        const int right = roundEven((i + 1) * cellWidth);
        if (i == currentImage_) surface_.Rectangle(left, 0, right + 1, innerHeight);
        // The picture's edges are rounded like the cell's, so that it ends where
        // the cell does and never covers the right column of the frame.
        const int pictureLeft = roundEven(i * cellWidth + 2);
        const int pictureRight = roundEven(i * cellWidth + 2 + (cellWidth - 2));
        surface_.drawPicture(pictures_[size_t(i)], pictureLeft, 2, pictureRight - pictureLeft,
                             labelTop - 2);
        surface_.drawText(QString::number(i), left, labelTop, right, labelBottom,
                          platform::kTextCenter);
    }
}

}  // namespace imagestrip
