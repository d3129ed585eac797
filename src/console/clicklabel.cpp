/*
 * Turns a left press and a left release inside the label into clicked().
 */
#include "console/clicklabel.h"

#include <QMouseEvent>

namespace console {

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->pos());
    // Cleared before the signal goes out, so slots find the press finished.
    pressed_ = false;
    event->accept();
    if (click) emit clicked();
}

}  // namespace console
