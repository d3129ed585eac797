#include "console/picturebutton.h"

#include "console/picturebuttonaccessible.h"
#include "platform/eventpump.h"

PictureButton::PictureButton(const QPixmap& normal, const QPixmap& pressed,
                             platform::EventPump* pump, QWidget* parent)
    : ClickLabel(parent), normal_(normal), pressed_(pressed), picture_(normal), pump_(pump) {
    setPixmap(picture_);
    installPictureButtonAccessibility();
}

void PictureButton::showPicture(const QPixmap& picture) {
    // Pictures are compared by handle, as copies of one picture share it.
    if (picture_.cacheKey() == picture.cacheKey()) {
        // Nothing to change: this press or release only lets the window
        // catch up with what is waiting (a repaint, a timer, a socket).
        (pump_ ? *pump_ : platform::EventPump::Program()).LetPendingEventsRun();
        return;
    }
    picture_ = picture;
    setPixmap(picture_);
}

void PictureButton::mousePressEvent(QMouseEvent* event) {
    // The press is recorded first, so a release handled inside the pump
    // below still completes the click.
    ClickLabel::mousePressEvent(event);
    showPicture(pressed_);
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
    showPicture(normal_);
    ClickLabel::mouseReleaseEvent(event);
}
