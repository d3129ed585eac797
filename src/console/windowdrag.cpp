#include "console/windowdrag.h"

#include <QCursor>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <cmath>

#include "platform/windowmove.h"

namespace console {

// --- WindowDrag ----------------------------------------------------------------

QPoint WindowDrag::toInner(QPoint pixels) const {
    return units_ == Units::Twips ? pixels * kTwipsPerPixel : pixels;
}

void WindowDrag::press(QPoint inside) {
    const QPoint at = toInner(inside);
    DownX = MoveX = at.x();
    DownY = MoveY = at.y();
    placed_.reset();
}

void WindowDrag::moved(QPoint inside) {
    const QPoint at = toInner(inside);
    MoveX = at.x();
    MoveY = at.y();
}

QPoint WindowDrag::tick(QPoint window, QPoint pointer) {
    if (placed_ != window) twips_ = window * kTwipsPerPixel;
    moved(pointer - window);
    twips_ += QPoint(MoveX - DownX, MoveY - DownY);
    // A twips position is never halfway between two pixels (15 is odd), so
    // rounding to the nearest pixel has no ties to break.
    const auto toPixel = [](int twips) { return int(std::lround(double(twips) / kTwipsPerPixel)); };
    placed_ = QPoint(toPixel(twips_.x()), toPixel(twips_.y()));
    return *placed_;
}

// --- BackgroundDrag ------------------------------------------------------------

BackgroundDrag::BackgroundDrag(QWidget* window, WindowDrag::Units units, int intervalMs)
    : QObject(window), window_(window), drag_(units) {
    Timer1 = new QTimer(this);
    Timer1->setInterval(intervalMs);
    // A 1 ms or 12 ms drag step must not be stretched by coarse timer slack.
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &BackgroundDrag::tick);
    pointerPosition = [] { return QCursor::pos(); };
    // Moves with no button down are remembered as well.
    window->setMouseTracking(true);
    window->installEventFilter(this);
}

bool BackgroundDrag::dragging() const {
    return Timer1->isActive();
}

bool BackgroundDrag::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint inside = mouse->position().toPoint();
    // Qt passes a press that a child control ignores up to the window; only
    // the bare background counts.
    const bool onBackground = window_->childAt(inside) == nullptr;
    switch (type) {
        case QEvent::MouseButtonPress:
        // The second press of a double click is a press too: grabbing the
        // window twice in quick succession still drags it.
        case QEvent::MouseButtonDblClick:
            if (!onBackground) return false;
            // Where only the compositor may move windows, it does the drag.
            if (platform::startSystemMove(window_)) return true;
            drag_.press(inside);  // any button drags
            Timer1->start();
            return true;
        case QEvent::MouseMove:
            if (onBackground || dragging()) drag_.moved(inside);
            return false;
        default:
            if (!dragging()) return false;
            Timer1->stop();
            return true;
    }
}

void BackgroundDrag::tick() {
    const QPoint to = drag_.tick(window_->pos(), pointerPosition());
    if (to != window_->pos()) window_->move(to);
}

}  // namespace console
