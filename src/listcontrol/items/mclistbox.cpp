// McListBox: creation and end, Refresh, the deferred-refresh timer, and the
// widget events that show the back image.
#include <QApplication>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

#include "listcontrol/access/listaccessible.h"
#include "listcontrol/items/mclistbox_p.h"
#include "platform/imagesource.h"

namespace listcontrol {

McListBox::McListBox(QWidget* parent, bool userMode)
    : QWidget(parent), d(std::make_unique<McListBoxPrivate>(this, userMode)) {
    // Made once d is in place: the adapter creates child widgets, whose
    // arrival is already an event() of this control.
    d->scroll_ = std::make_unique<ScrollAdapter>(this);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    installListAccessibility();
    // Created as a newly placed control; ReadProperties afterwards replaces
    // these defaults with saved settings.
    InitProperties();
}

McListBox::~McListBox() {
    // The control ends: stop the timer, release the bars and drop the items.
    // No repaint: the image strip the icons come from may already be gone.
    d->stopRefreshTimer();
    d->hooked_ = false;
    d->scroll_->ReleaseScrollBars();
    d->store_.clear();
    d->resetSelection();
}

void McListBox::setImageList(platform::ImageSource* images) {
    d->images_ = images;
    d->imagesAlive_ = images ? images->lifetime() : std::weak_ptr<const void>();
}

void McListBox::Refresh() {
    d->fitRows();
    d->sortItems(d->state_.SortOrder);
    Redraw();
}

void McListBoxPrivate::fitRows() {
    // A RowHeight of 0 or less skips the rows and the vertical bar; VisibleRows
    // keeps its earlier value.
    if (state_.RowHeight > 0) {
        state_.VisibleRows = std::max(1, q->ScaleHeight() / state_.RowHeight);
        configureVerticalBar();
    }
}

// --- deferred refresh: five timer ticks after the last AddItem, a Refresh
// whose sort goes a slice per tick ---
//
// Sorting 20000 new items at once holds the window for tens of milliseconds,
// and the console's window runs the chat server too. So the deferred refresh
// sorts at most kRefreshSlice items a tick and repaints, and comes back on
// the next tick until all are in order; then the timer stops. While it goes
// on, the list shows the items sorted so far, in order, followed by the rest
// in the order they were added. ListIndex and the selection keep their
// numbers across each step, as across a whole sort, so when the last step is
// done they stand where one Refresh would have left them. An explicit
// Refresh still sorts everything at once.
//
// Each addition restarts the five ticks, so a burst is followed by one
// refresh; but a refresh already under way is not put off, and neither is
// one that additions have kept putting off for kLongestDeferral: in a join
// storm the sorting runs along with the joins instead of piling up at the end.

void McListBoxPrivate::scheduleRefresh() {
    if (refreshTimerId_ != 0 &&
        (state_.RefreshTicks >= 5 || pendingSince_.elapsed() >= kLongestDeferral)) {
        return;
    }
    if (!pendingSince_.isValid()) pendingSince_.start();
    startRefreshTimer();
    state_.RefreshTicks = 0;
}

void McListBoxPrivate::refreshTick() {
    if (++state_.RefreshTicks < 5) return;
    // Refresh's steps, the sort bounded to a slice.
    fitRows();
    const int unsorted = sortSomeItems(state_.SortOrder, kRefreshSlice);
    q->Redraw();
    if (unsorted > 0) return;
    stopRefreshTimer();
    state_.RefreshTicks = 0;
    pendingSince_.invalidate();
}

void McListBoxPrivate::startRefreshTimer() {
    // Starting the timer while it runs restarts it, so the five ticks count
    // from the last addition.
    stopRefreshTimer();
    refreshTimerId_ = q->startTimer(1, Qt::PreciseTimer);
}

void McListBoxPrivate::stopRefreshTimer() {
    if (refreshTimerId_ != 0) q->killTimer(refreshTimerId_);
    refreshTimerId_ = 0;
}

// --- widget events ---

void McListBox::paintEvent(QPaintEvent*) {
    // Moved to a screen of another pixel density: the rows are painted again
    // at its resolution before they are shown.
    if (d->surface_.devicePixelRatio() != devicePixelRatioF()) Redraw();
    QPainter painter(this);
    const QRect inner = d->innerRect();
    // The corner between two shown bars, and any area the back image does not
    // cover yet, in the window colour.
    painter.fillRect(rect(), palette().window());
    painter.drawImage(inner.topLeft(), d->surface_.image());
    // The frame, in the look Appearance asks for. 3D (1): a sunken edge, dark
    // above and left, light below and right, in two lines for the client edge
    // and one for the thin edge. Flat (0): the same width with no shading, a
    // dark outline and the window colour inside it.
    const int f = d->frameWidth();
    const QRect r = rect().adjusted(0, 0, -1, -1);
    const bool flat = d->state_.Appearance == 0;
    const QColor shades[2][2] = {
        {palette().color(QPalette::Mid), palette().color(QPalette::Light)},
        {palette().color(QPalette::Dark), palette().color(QPalette::Midlight)}};
    for (int k = 0; k < f; ++k) {
        const QRect e = r.adjusted(k, k, -k, -k);
        if (flat) {
            painter.setPen(palette().color(k == 0 ? QPalette::Dark : QPalette::Window));
            painter.drawRect(e);
            continue;
        }
        const int shade = f == 1 ? 0 : std::min(k, 1);
        painter.setPen(shades[shade][0]);
        painter.drawLine(e.topLeft(), e.topRight());
        painter.drawLine(e.topLeft(), e.bottomLeft());
        painter.setPen(shades[shade][1]);
        painter.drawLine(e.bottomLeft(), e.bottomRight());
        painter.drawLine(e.topRight(), e.bottomRight());
    }
}

void McListBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    d->layoutBars();
    Refresh();
}

void McListBox::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    d->state_.HasFocus = true;  // the next paint shows the focused colours
}

void McListBox::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    d->state_.HasFocus = false;
    Redraw();
}

}  // namespace listcontrol
