// McListBox: construction, the deferred refresh, Refresh, and the widget's events.
#include "listcontrol/items/mclistbox.h"

#include <QApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QTimerEvent>
#include <cmath>

McListBox::McListBox(QWidget* parent, bool userMode) : QWidget(parent), userMode_(userMode) {
    // A newly placed control: the defaults of ListState, the container's font.
    state_.Font = parent ? parent->font() : QApplication::font();
    setFont(state_.Font);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

McListBox::~McListBox() {
    // The control ends: stop the timer and drop the items. No repaint: the image
    // strip the icons come from may already be gone, and nothing would be seen.
    stopRefreshTimer();
    store_.clear();
    ResetSelection();
}

void McListBox::setMode(int mode) {
    if (mode == state_.Mode) return;
    state_.Mode = mode;
    emit PropertyChanged(QStringLiteral("Mode"));
    if (mode != 0) {
        FillFromFolder();
    } else {
        Clear();
    }
    Refresh();
}

void McListBox::setAutoRefresh(bool value) {
    state_.AutoRefresh = value;
    emit PropertyChanged(QStringLiteral("AutoRefresh"));
    if (value) Refresh();
}

void McListBox::setSortOrder(int order) {
    state_.SortOrder = order;
    emit PropertyChanged(QStringLiteral("SortOrder"));
    SortItems(order);
    Redraw();
}

void McListBox::setShowIcon(bool value) {
    state_.ShowIcon = value;
    emit PropertyChanged(QStringLiteral("ShowIcon"));
    Redraw();
}

void McListBox::FillFromFolder() {
    store_.clear();
    ResetSelection();
    // The folder listing of the file modes plugs in here; the plain list adds nothing.
}

void McListBox::Refresh() {
    const int scaleHeight = contentsRect().height();
    if (state_.RowHeight > 0) {
        state_.VisibleRows = std::max(1, scaleHeight / state_.RowHeight);
    }
    // A RowHeight of 0 leaves VisibleRows as it was; sorting and painting still run.
    SortItems(state_.SortOrder);
    Redraw();
}

// --- deferred refresh: one Refresh five timer ticks after the last AddItem ---

void McListBox::startRefreshTimer() {
    // Starting the timer while it runs restarts it, so the five ticks count
    // from the last addition.
    stopRefreshTimer();
    refreshTimerId_ = startTimer(1, Qt::PreciseTimer);
}

void McListBox::stopRefreshTimer() {
    if (refreshTimerId_ != 0) killTimer(refreshTimerId_);
    refreshTimerId_ = 0;
}

void McListBox::refreshTick() {
    if (++state_.RefreshTicks < 5) return;
    stopRefreshTimer();
    state_.RefreshTicks = 0;
    Refresh();
}

void McListBox::timerEvent(QTimerEvent* event) {
    if (event->timerId() == refreshTimerId_ && refreshTimerId_ != 0) {
        refreshTick();
        return;
    }
    QWidget::timerEvent(event);
}

// --- widget events ---

void McListBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect inner = contentsRect();
    painter.fillRect(rect(), palette().window());
    painter.drawImage(inner.topLeft(), back_);
}

void McListBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Refresh();
}

void McListBox::SortItems(int order) {
    if (state_.Mode != 0 || order == 0) return;
    store_.sort(order);
}
