#include "platform/scrollbar.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

namespace platform {

namespace {

// Plain rectangles in the palette's colours: no gradients, no rounded
// corners. The arrows stay the style's own.
const char* const kFlatStyleSheet = R"(
QScrollBar { background: palette(base); border: 1px solid palette(mid); }
QScrollBar::handle { background: palette(button); border: 1px solid palette(mid); }
QScrollBar::handle:vertical { min-height: 8px; }
QScrollBar::handle:horizontal { min-width: 8px; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QScrollBar::add-line, QScrollBar::sub-line {
    background: palette(button); border: 1px solid palette(mid); subcontrol-origin: margin; }
QScrollBar:vertical { margin: 16px 0 16px 0; }
QScrollBar:horizontal { margin: 0 16px 0 16px; }
QScrollBar::add-line:vertical { height: 16px; subcontrol-position: bottom; }
QScrollBar::sub-line:vertical { height: 16px; subcontrol-position: top; }
QScrollBar::add-line:horizontal { width: 16px; subcontrol-position: right; }
QScrollBar::sub-line:horizontal { width: 16px; subcontrol-position: left; }
)";

}  // namespace

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget* host)
    : QObject(host), bar_(new QScrollBar(orientation, host)) {
    bar_->hide();
    bar_->setFocusPolicy(Qt::NoFocus);
    // Its menu would set the value behind the owner's back.
    bar_->setContextMenuPolicy(Qt::PreventContextMenu);
    bar_->installEventFilter(this);
    connect(bar_, &QAbstractSlider::actionTriggered, this, &ScrollBar::OnAction);
    Sync();
}

ScrollBar::~ScrollBar() = default;

int ScrollBar::SetScrollInfo(const ScrollInfo& info) {
    if (info.fMask & SIF_RANGE) {
        min_ = info.nMin;
        max_ = info.nMax;
        if (min_ > max_) min_ = max_ = 0;
    }
    if (info.fMask & SIF_PAGE) page_ = info.nPage;
    if (info.fMask & SIF_POS) pos_ = info.nPos;

    // 64-bit arithmetic: max - min + 1 overflows 32 bits for the widest ranges.
    const std::int64_t span = std::int64_t(max_) - min_ + 1;
    page_ = std::uint32_t(std::min<std::int64_t>(page_, span));
    const std::int64_t lastPos =
        std::int64_t(max_) - std::max<std::int64_t>(std::int64_t(page_) - 1, 0);
    pos_ = int(std::clamp<std::int64_t>(pos_, min_, std::max<std::int64_t>(lastPos, min_)));
    Sync();
    return pos_;
}

void ScrollBar::GetScrollInfo(ScrollInfo& info) const {
    if (info.fMask & SIF_RANGE) {
        info.nMin = min_;
        info.nMax = max_;
    }
    if (info.fMask & SIF_PAGE) info.nPage = page_;
    if (info.fMask & SIF_POS) info.nPos = pos_;
    if (info.fMask & SIF_TRACKPOS) info.nTrackPos = TrackPos();
}

void ScrollBar::Show(bool show) {
    shown_ = show;
    if (bar_) bar_->setVisible(show);
}

void ScrollBar::Enable(bool enable) {
    enabled_ = enable;
    if (bar_) bar_->setEnabled(enable);
}

void ScrollBar::SetFlat(bool flat) {
    flat_ = flat;
    if (bar_) bar_->setStyleSheet(flat ? QString::fromLatin1(kFlatStyleSheet) : QString());
}

void ScrollBar::Sync() {
    if (!bar_) return;
    // The QScrollBar's range is the positions the rule allows; its page step
    // sizes the thumb against the whole range, as the platform's does.
    const std::int64_t lastPos =
        std::int64_t(max_) - std::max<std::int64_t>(std::int64_t(page_) - 1, 0);
    bar_->setRange(min_, int(std::max<std::int64_t>(lastPos, min_)));
    bar_->setPageStep(int(std::min<std::uint32_t>(page_, std::uint32_t(INT32_MAX))));
    bar_->setValue(pos_);
}

void ScrollBar::OnAction(int action) {
    int request = -1;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            request = SB_LINEUP;
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            request = SB_LINEDOWN;
            break;
        case QAbstractSlider::SliderPageStepSub:
            request = SB_PAGEUP;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            request = SB_PAGEDOWN;
            break;
        case QAbstractSlider::SliderToMinimum:
            request = SB_TOP;
            break;
        case QAbstractSlider::SliderToMaximum:
            request = SB_BOTTOM;
            break;
        case QAbstractSlider::SliderMove:
            // Also raised when a drag ends away from the value; the release
            // itself is reported from the event filter.
            if (bar_->isSliderDown()) {
                request = SB_THUMBTRACK;
                trackPos_ = bar_->sliderPosition();
                tracking_ = true;
            }
            break;
        default:
            break;
    }
    // QAbstractSlider has already moved its slider for the action and will
    // make that its value once this slot returns. The owner decides the
    // position instead, so the slider is put back to the model's position
    // before the request (which may write a new one) and after it.
    bar_->setSliderPosition(pos_);
    if (request >= 0) emit scrollRequest(request);
    if (bar_) bar_->setSliderPosition(pos_);
}

bool ScrollBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched != bar_) return false;
    if (event->type() == QEvent::Wheel) {
        QWidget* host = bar_->parentWidget();
        if (!host) return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPointF at = bar_->mapTo(host, wheel->position());
        QWheelEvent copy(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                         wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                         wheel->source());
        QCoreApplication::sendEvent(host, &copy);
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && bar_->isEnabled()) {
        // Reported before the bar itself handles the release, while
        // TrackPos() still holds where the thumb was let go.
        if (tracking_) emit scrollRequest(SB_THUMBPOSITION);
        tracking_ = false;
        emit scrollRequest(SB_ENDSCROLL);
    }
    return false;
}

}  // namespace platform
