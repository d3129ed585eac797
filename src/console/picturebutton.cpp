#include "console/picturebutton.h"

#include "console/picturebuttonaccessible.h"

namespace console {

PictureButton::PictureButton(const QPixmap& normal, const QPixmap& pressed, QWidget* parent)
    : ClickLabel(parent), normal_(normal), pressed_(pressed), picture_(normal) {
    setPixmap(picture_);
    installPictureButtonAccessibility();
}

void PictureButton::showPicture(const QPixmap& picture) {
    // Pictures are compared by handle, as copies of one picture share it: a
    // press or release that finds its picture shown already changes nothing.
    if (picture_.cacheKey() == picture.cacheKey()) return;
    picture_ = picture;
    setPixmap(picture_);
}

void PictureButton::mousePressEvent(QMouseEvent* event) {
    ClickLabel::mousePressEvent(event);
    showPicture(pressed_);
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
    // The normal picture first, then the click: what the click opens or
    // closes never sees the button pressed.
    showPicture(normal_);
    ClickLabel::mouseReleaseEvent(event);
}

}  // namespace console
