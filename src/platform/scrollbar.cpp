// ScrollBar: the clamping rule, the QScrollBar that shows it, and the
// translation of the QScrollBar's actions into scroll requests.
#include "platform/scrollbar.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <algorithm>

namespace platform {

namespace {

// The flat look: plain rectangles in the palette's colours, no bevels or
// gradients; the arrows are the base style's. Geometry and hit testing stay
// the base style's, so the bar behaves exactly as the regular one.
class FlatScrollBarStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QPalette& pal = bar->palette;
        painter->fillRect(bar->rect, pal.base());
        const bool vertical = bar->orientation == Qt::Vertical;
        const struct {
            SubControl part;
            PrimitiveElement arrow;
        } buttons[] = {
            {SC_ScrollBarSubLine, vertical ? PE_IndicatorArrowUp : PE_IndicatorArrowLeft},
            {SC_ScrollBarAddLine, vertical ? PE_IndicatorArrowDown : PE_IndicatorArrowRight},
        };
        for (const auto& button : buttons) {
            const QRect r = subControlRect(control, bar, button.part, widget);
            if (r.isEmpty()) continue;
            const bool pressed =
                (bar->activeSubControls & button.part) && (bar->state & State_Sunken);
            painter->fillRect(r, pressed ? pal.mid() : pal.button());
            QStyleOption arrow = *bar;
            arrow.rect = r.adjusted(r.width() / 4, r.height() / 4, -r.width() / 4, -r.height() / 4);
            proxy()->drawPrimitive(button.arrow, &arrow, painter, widget);
        }
        const QRect handle = subControlRect(control, bar, SC_ScrollBarSlider, widget);
        if (!handle.isEmpty() && bar->minimum != bar->maximum) {
            const bool pressed =
                (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & State_Sunken);
            painter->fillRect(handle.adjusted(1, 1, -1, -1), pressed ? pal.mid() : pal.button());
            painter->setPen(pal.color(QPalette::Mid));
            painter->drawRect(handle.adjusted(1, 1, -2, -2));
        }
    }
};

}  // namespace

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget* host)
    : QObject(host), bar_(new QScrollBar(orientation, host)) {
    bar_->hide();
    bar_->setFocusPolicy(Qt::NoFocus);
    // Its menu would set the value behind the owner's back.
    bar_->setContextMenuPolicy(Qt::PreventContextMenu);
    bar_->installEventFilter(this);
    connect(bar_, &QAbstractSlider::actionTriggered, this, &ScrollBar::onAction);
    sync();
}

// The QScrollBar is ours even though it sits on the host: it goes with us.
ScrollBar::~ScrollBar() {
    delete bar_;
}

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
    sync();
    return pos_;
}

void ScrollBar::GetScrollInfo(ScrollInfo& info) const {
    if (info.fMask & SIF_RANGE) {
        info.nMin = min_;
        info.nMax = max_;
    }
    if (info.fMask & SIF_PAGE) info.nPage = page_;
    if (info.fMask & SIF_POS) info.nPos = pos_;
    if (info.fMask & SIF_TRACKPOS) info.nTrackPos = trackPos();
}

void ScrollBar::show(bool show) {
    shown_ = show;
    if (bar_) bar_->setVisible(show);
}

void ScrollBar::enable(bool enable) {
    enabled_ = enable;
    if (bar_) bar_->setEnabled(enable);
}

void ScrollBar::setFlat(bool flat) {
    flat_ = flat;
    if (!bar_) return;
    if (flat && !flatStyle_) {
        flatStyle_ = new FlatScrollBarStyle();
        flatStyle_->setParent(this);
    }
    // A widget without a style of its own follows the application's.
    bar_->setStyle(flat ? flatStyle_ : nullptr);
}

void ScrollBar::sync() {
    if (!bar_) return;
    // The QScrollBar's range is the positions the rule allows; its page step
    // sizes the thumb against the whole range, as the platform's does.
    const std::int64_t lastPos =
        std::int64_t(max_) - std::max<std::int64_t>(std::int64_t(page_) - 1, 0);
    bar_->setRange(min_, int(std::max<std::int64_t>(lastPos, min_)));
    bar_->setPageStep(int(std::min<std::uint32_t>(page_, std::uint32_t(INT32_MAX))));
    bar_->setValue(pos_);
}

void ScrollBar::onAction(int action) {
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
    // Look at the event's type first: the filter also sees the bar's last
    // events while it is being destroyed, when it is no longer a QScrollBar
    // and even comparing it with bar_ would cast it to one.
    if (event->type() != QEvent::Wheel && event->type() != QEvent::MouseButtonRelease) return false;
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
        // trackPos() still holds where the thumb was let go.
        if (tracking_) emit scrollRequest(SB_THUMBPOSITION);
        tracking_ = false;
        emit scrollRequest(SB_ENDSCROLL);
    }
    return false;
}

}  // namespace platform
