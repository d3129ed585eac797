// McListBox: the mouse. Which row lies under the pointer, how a press and a
// drag move the current item and the selection, and the events they raise.
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "listcontrol/items/mclistbox_p.h"

namespace listcontrol {

namespace {

// A drag held outside the rows steps once per this many milliseconds: the
// list scrolls at a pace the eye can follow, and the loop sleeps between
// steps while the pointer is still.
constexpr int kDragStepMs = 15;

// Rows from the top of the inner area down to y, at the real-valued pitch
// (negative above the area). Kept within a range that no index arithmetic
// overflows; an area of no height has every row at 0.
int rowsDown(double y, double pitch) {
    const double rows = std::floor(y / pitch);
    if (std::isnan(rows)) return 0;
    return int(std::clamp(rows, -1e8, 1e8));
}

// Button codes of the events: 1 left, 2 right, 4 middle; or'ed together for
// the buttons held during a move.
qint16 buttonCode(Qt::MouseButtons buttons) {
    qint16 code = 0;
    if (buttons & Qt::LeftButton) code |= 1;
    if (buttons & Qt::RightButton) code |= 2;
    if (buttons & Qt::MiddleButton) code |= 4;
    return code;
}

// Modifier and button state as of the input handled last, read when a
// decision needs it (not from the event's own arguments).
bool held(Qt::KeyboardModifier key) {
    return QGuiApplication::keyboardModifiers() & key;
}
bool leftButtonDown() {
    return QGuiApplication::mouseButtons() & Qt::LeftButton;
}

}  // namespace

qint16 McListBoxPrivate::shiftCode(Qt::KeyboardModifiers modifiers) {
    qint16 code = 0;
    if (modifiers & Qt::ShiftModifier) code |= 1;
    if (modifiers & Qt::ControlModifier) code |= 2;
    if (modifiers & Qt::AltModifier) code |= 4;
    return code;
}

// --- the widget's mouse events ---
// The frame is the window's edge, not its client area: a press or a double
// click there is no press on the rows, and neither is a move there without a
// button. With a button held the moves follow the pointer anywhere.

void McListBox::mousePressEvent(QMouseEvent* e) {
    const QRect inner = d->innerRect();
    if (!inner.contains(e->position().toPoint())) return;
    d->pressedInside_ |= e->button();
    d->clickArmed_ |= e->button();
    const QPointF at = e->position() - inner.topLeft();
    d->handleMouseDown(buttonCode(e->button()), d->shiftCode(e->modifiers()), float(at.x()),
                       float(at.y()));
}

void McListBox::mouseDoubleClickEvent(QMouseEvent* e) {
    // The second press of a double click raises DbClick instead of a press,
    // and its release is no further click.
    if (!d->innerRect().contains(e->position().toPoint())) return;
    d->pressedInside_ |= e->button();
    // In the folder tree the double click opens or closes the current node
    // (the first press of it made that node current).
    if (d->state_.treeMode()) d->toggleTreeNode();
    Refresh();
    emit DbClick();
}

void McListBox::mouseReleaseEvent(QMouseEvent* e) {
    if (!(d->pressedInside_ & e->button())) return;
    const QRect inner = d->innerRect();
    const bool click = (d->clickArmed_ & e->button()) && inner.contains(e->position().toPoint());
    d->pressedInside_ &= ~quint32(e->button());
    d->clickArmed_ &= ~quint32(e->button());
    const QPointF at = e->position() - inner.topLeft();
    d->handleMouseUp(buttonCode(e->button()), d->shiftCode(e->modifiers()), float(at.x()),
                     float(at.y()));
    if (click) emit Click();
}

void McListBox::mouseMoveEvent(QMouseEvent* e) {
    const QRect inner = d->innerRect();
    if (e->buttons() == Qt::NoButton && !inner.contains(e->position().toPoint())) return;
    const QPointF at = e->position() - inner.topLeft();
    d->handleMouseMove(buttonCode(e->buttons()), d->shiftCode(e->modifiers()), float(at.x()),
                       float(at.y()));
}

// --- the handlers ---

void McListBoxPrivate::handleMouseDown(qint16 button, qint16 shift, float x, float y) {
    // Only below the last item of a list that does not fill its rows.
    if (y / rowPitch() >= store_.count()) return;
    pressRow(scroll_->ScrollValue(Qt::Vertical) + rowsDown(y, rowPitch()), button, shift, x, y);
}

void McListBoxPrivate::navigateTo(int row) {
    // The container sees the move as a press of the keyboard's own button on
    // the target, with the target's index as its x.
    pressRow(row, kKeyboardButton, 0, float(row), 0);
}

void McListBoxPrivate::pressRow(int row, qint16 button, qint16 shift, float x, float y) {
    ListState& s = state_;
    if (s.ListIndex < 0 || s.ListIndex > store_.count() - 1) return;
    s.ListIndex = row;
    if (button == 1 && held(Qt::ControlModifier) && s.MultiSelect) {
        const int p = selectionPosition(s.ListIndex);
        if (p == 0) {
            s.SelectedItems.append(s.ListIndex);
            sortSelection();
        } else {
            s.SelectedItems.removeAt(p - 1);
        }
        s.SelAnchor = s.ListIndex;
    } else if (held(Qt::ShiftModifier) && s.MultiSelect) {
        resetSelection();
        for (int i = std::min(s.SelAnchor, s.ListIndex); i <= std::max(s.SelAnchor, s.ListIndex);
             ++i)
            s.SelectedItems.append(i);
        sortSelection();
    } else {
        s.SelAnchor = s.ListIndex;
        resetSelection();
        addToSelection(s.ListIndex);
    }
    // All in one go, with no wait: the container sees SelChange and MouseDown
    // before anything that came after the press (its release, its click, a
    // join that adds an item), and with the item the press made current.
    q->Redraw();
    emit q->SelChange();
    emit q->MouseDown(button, shift, x, y);
}

void McListBoxPrivate::handleMouseUp(qint16 button, qint16 shift, float x, float y) {
    if (state_.ListIndex < 0 || state_.ListIndex > store_.count() - 1) return;
    if (state_.MultiSelect) emit q->SelChange();
    emit q->MouseUp(button, shift, x, y);
}

void McListBoxPrivate::handleMouseMove(qint16 button, qint16 shift, float x, float y) {
    ListState& s = state_;
    ScrollAdapter& sc = *scroll_;
    s.PointerInsideY = y >= 0 && y <= q->ScaleHeight();
    dragY_ = y;
    const int r = rowsDown(y, rowPitch());
    showTip(r + 1);

    const bool left = leftButtonDown();
    if (left && s.MultiSelect && !held(Qt::ControlModifier) && !held(Qt::ShiftModifier)) {
        // One step of a range drag per move: at most one row of scrolling.
        s.ListIndex = sc.ScrollValue(Qt::Vertical) + r;
        if (!setIndexClamped(s.ListIndex) || s.ListIndex == s.LastMoveIndex) return;
        if (sc.ScrollBarVisible(Qt::Vertical)) {
            if (s.ListIndex < sc.ScrollValue(Qt::Vertical) && sc.ScrollValue(Qt::Vertical) > 0) {
                sc.SetScrollValue(Qt::Vertical, sc.ScrollValue(Qt::Vertical) - 1);
            }
            const int top = sc.ScrollValue(Qt::Vertical);
            if (s.RowHeight > 0 && q->ScaleHeight() / s.RowHeight + top <= s.ListIndex &&
                top != sc.ScrollMax(Qt::Vertical)) {
                sc.SetScrollValue(Qt::Vertical, top + 1);
            }
        }
        resetSelection();
        for (int i = std::max(0, std::min(s.SelAnchor, s.ListIndex));
             i <= std::max(s.SelAnchor, s.ListIndex); ++i)
            s.SelectedItems.append(i);
        sortSelection();
        q->Redraw();  // SelChange comes with the release
    } else if (left && !s.MultiSelect) {
        // One step per move. Held outside the rows, the drag then repeats
        // from the drag timer, farther outside faster, and this move's
        // MouseMove waits for its end. A move that comes meanwhile takes its
        // own step and raises its own MouseMove, and the repeating goes on
        // from its position.
        if (!dragStep(y)) return;
        if (!s.PointerInsideY && !dragRepeating()) {
            heldFrom_ = {button, shift, x, y};
            if (!dragTimer_) {
                dragTimer_ = new QTimer(q);
                dragTimer_->setInterval(kDragStepMs);
                QObject::connect(dragTimer_, &QTimer::timeout, q, [this] { heldDragStep(); });
            }
            dragTimer_->start();
            return;
        }
    }
    finishMove(button, shift, x, y);
}

void McListBoxPrivate::heldDragStep() {
    // Back over the rows or the button up since the last step: the drag ends
    // with the MouseMove of the move that started it, after the events of
    // that move or release.
    if (state_.PointerInsideY || !leftButtonDown()) {
        dragTimer_->stop();
        finishMove(heldFrom_.button, heldFrom_.shift, heldFrom_.x, heldFrom_.y);
        return;
    }
    // Past either end of the list the drag ends there, with no MouseMove.
    if (!dragStep(dragY_)) dragTimer_->stop();
}

void McListBoxPrivate::finishMove(qint16 button, qint16 shift, float x, float y) {
    ListState& s = state_;
    // The hand over the rows that hold items, counted at RowHeight from the top.
    const bool overItem = s.RowHeight > 0 && rowsDown(y, s.RowHeight) <= store_.count() - 1;
    const Qt::CursorShape shape = overItem ? Qt::PointingHandCursor : Qt::ArrowCursor;
    if (q->cursor().shape() != shape) q->setCursor(shape);
    s.LastMoveIndex = s.ListIndex;
    emit q->MouseMove(button, shift, x, y);
}

bool McListBoxPrivate::dragStep(float y) {
    ListState& s = state_;
    ScrollAdapter& sc = *scroll_;
    s.ListIndex = sc.ScrollValue(Qt::Vertical) + rowsDown(y, rowPitch());
    if (!setIndexClamped(s.ListIndex)) return false;
    if (s.ListIndex == s.LastMoveIndex) return true;
    s.LastMoveIndex = s.ListIndex;
    resetSelection();
    addToSelection(s.ListIndex);
    if (sc.ScrollBarVisible(Qt::Vertical)) {
        if (s.ListIndex < sc.ScrollValue(Qt::Vertical))
            sc.SetScrollValue(Qt::Vertical, s.ListIndex);
        const int top = sc.ScrollValue(Qt::Vertical);
        if (s.RowHeight > 0 && q->ScaleHeight() / s.RowHeight + top <= s.ListIndex &&
            top != sc.ScrollMax(Qt::Vertical)) {
            sc.SetScrollValue(Qt::Vertical, s.ListIndex - s.VisibleRows + 1);
        }
    }
    q->Redraw();
    emit q->SelChange();
    return true;
}

bool McListBoxPrivate::dragRepeating() const {
    return dragTimer_ && dragTimer_->isActive();
}

bool McListBoxPrivate::setIndexClamped(int index) {
    const int count = store_.count();
    if (index > count - 1) {
        state_.ListIndex = count - 1;
        return false;
    }
    if (index < 0) {
        state_.ListIndex = 0;
        return false;
    }
    state_.ListIndex = index;
    return true;
}

void McListBoxPrivate::sortSelection() {
    // Ascending: a range added in order stays as it is, and SelItem reads the
    // selected items from the top of the list down.
    std::sort(state_.SelectedItems.begin(), state_.SelectedItems.end());
}

}  // namespace listcontrol
