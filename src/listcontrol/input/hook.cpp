// McListBox: the watched window messages, handed to zSubclass_Proc after the
// widget's own handling of the event, and the run-time set-up that enables them.
#include <QMouseEvent>
#include <QTimerEvent>
#include <QWheelEvent>

#include "listcontrol/items/mclistbox_p.h"

namespace listcontrol {

void McListBoxPrivate::setUpRuntime() {
    if (scroll_->isBound()) return;
    if (userMode_) {
        // Qt reports the pointer leaving every widget, so tracking is always
        // available and the hook is always installed in user mode.
        hooked_ = true;
        q->setMouseTracking(true);
    }
    scroll_->BindScrollBars(q);
    for (Qt::Orientation bar : {Qt::Horizontal, Qt::Vertical}) {
        QObject::connect(
            &scroll_->bar(bar), &platform::ScrollBar::scrollRequest, q, [this, bar](int request) {
                if (hooked_)
                    q->zSubclass_Proc(
                        bar == Qt::Horizontal ? McListBox::WM_HSCROLL : McListBox::WM_VSCROLL,
                        quint32(request));
            });
        // The bars lie outside the client area, but here they are child
        // widgets, and Qt tells no parent that the pointer went into a child.
        scroll_->bar(bar).widget()->installEventFilter(q);
    }
    createTipBox();
}

bool McListBox::event(QEvent* e) {
    const bool result = QWidget::event(e);
    if (!d->hooked_) return result;
    switch (e->type()) {
        case QEvent::Timer:
            if (static_cast<QTimerEvent*>(e)->timerId() == d->refreshTimerId_) {
                zSubclass_Proc(WM_TIMER, 1);
            }
            break;
        case QEvent::MouseMove: {
            // A move over the frame, no button held, is outside the client
            // area: no move there (the widget's handler ignores it too), and
            // the pointer that was over the rows has left them.
            const auto* move = static_cast<QMouseEvent*>(e);
            if (move->buttons() == Qt::NoButton &&
                !d->innerRect().contains(move->position().toPoint())) {
                if (d->state_.MouseInside) zSubclass_Proc(WM_MOUSELEAVE, 0);
            } else {
                zSubclass_Proc(WM_MOUSEMOVE, 0);
            }
            break;
        }
        case QEvent::Leave:
            // The leave notice comes only after a move asked for it.
            if (d->state_.MouseInside) zSubclass_Proc(WM_MOUSELEAVE, 0);
            break;
        default:
            break;
    }
    return result;
}

void McListBox::wheelEvent(QWheelEvent* e) {
    const int delta = e->angleDelta().y();
    // Without the hook the wheel goes to the container, and so does a
    // pixel-only or horizontal wheel event.
    if (!d->hooked_ || delta == 0) {
        e->ignore();
        return;
    }
    e->accept();
    const int notch = d->wheelNotch(delta);
    if (notch == 0) {
        d->hideTip();  // part of a notch: nothing scrolls yet, the wheel is turning
        return;
    }
    d->wheelScroll(notch, e->modifiers() & Qt::ControlModifier);
}

void McListBoxPrivate::wheelScroll(int delta, bool control) {
    // One line per notch event, whatever its delta; nothing when all fits.
    if (store_.count() > state_.VisibleRows) {
        scrollRequest(control ? Qt::Horizontal : Qt::Vertical,
                      delta < 0 ? platform::SB_LINEDOWN : platform::SB_LINEUP);
    }
    hideTip();  // even when nothing scrolled
}

bool McListBox::eventFilter(QObject* watched, QEvent* e) {
    // The pointer went from the rows onto one of the list's own scroll bars.
    if (d->hooked_ && e->type() == QEvent::Enter && d->state_.MouseInside &&
        (watched == d->scroll_->bar(Qt::Horizontal).widget() ||
         watched == d->scroll_->bar(Qt::Vertical).widget())) {
        zSubclass_Proc(WM_MOUSELEAVE, 0);
    }
    return QWidget::eventFilter(watched, e);
}

int McListBoxPrivate::wheelNotch(int delta) {
    // A classic wheel sends 120 units per notch in one event; a high-resolution
    // wheel or a touchpad sends the same notch as many small events. Each full
    // 120 units make one wheel message (one line), and the rest waits for the
    // next event. An event of several notches is still one message, as a wheel
    // message of 240 was. Turning the other way drops what was left over, so a
    // touchpad's leftover never swallows the first notch of a real wheel.
    if ((delta < 0) != (wheelRemainder_ < 0)) wheelRemainder_ = 0;
    wheelRemainder_ += delta;
    if (wheelRemainder_ > -kWheelDelta && wheelRemainder_ < kWheelDelta) return 0;
    const int notch = wheelRemainder_ < 0 ? -kWheelDelta : kWheelDelta;
    wheelRemainder_ %= kWheelDelta;
    return notch;
}

void McListBox::zSubclass_Proc(unsigned uMsg, quint32 wParam) {
    switch (uMsg) {
        case WM_TIMER:
            d->refreshTick();
            break;
        case WM_HSCROLL:
            d->scrollRequest(Qt::Horizontal, int(wParam & 0xFFFF));
            break;
        case WM_VSCROLL:
            d->scrollRequest(Qt::Vertical, int(wParam & 0xFFFF));
            break;
        case WM_MOUSEWHEEL:
            d->wheelScroll(qint16(wParam >> 16), wParam & MK_CONTROL);
            break;
        case WM_MOUSEMOVE:
            if (!d->state_.MouseInside) {
                d->state_.MouseInside = true;
                emit MouseEnter();
            }
            break;
        case WM_MOUSELEAVE:
            d->state_.MouseInside = false;
            d->hideTip();
            emit MouseLeave();
            break;
        default:
            break;
    }
}

}  // namespace listcontrol
