// The scroll adapter: per-orientation operations over the two platform bars.
#include "listcontrol/input/scrolladapter.h"

#include <QWidget>

namespace listcontrol {

using platform::ScrollInfo;

// Range, page and position live in the bars themselves and are fetched or stored on demand through
// ReadScrollInfo and WriteScrollInfo, whose mask picks the fields that count. The adapter itself
// keeps only the line steps, the visible flags and the flat-look settings. BindScrollBars has to
// come first, because reads yield zeros and writes are dropped until host_ is set. handleRequest
// turns a scroll request into a new position through the same getters and setters, then tells
// whether the bar really moved.
ScrollAdapter::ScrollAdapter(QWidget* owner)
    : horizontal_(std::make_unique<platform::ScrollBar>(Qt::Horizontal, owner)),
      vertical_(std::make_unique<platform::ScrollBar>(Qt::Vertical, owner)) {}

ScrollAdapter::~ScrollAdapter() = default;

void ScrollAdapter::ReadScrollInfo(Qt::Orientation b, ScrollInfo& info, std::uint32_t mask) const {
    info.cbSize = 28;
    info.fMask = mask;
    if (!host_) {
        // A failed read leaves the record zeroed.
        info.nMin = info.nMax = info.nPos = info.nTrackPos = 0;
        info.nPage = 0;
        return;
    }
    bar(b).GetScrollInfo(info);
}

void ScrollAdapter::WriteScrollInfo(Qt::Orientation b, ScrollInfo& info, std::uint32_t mask) {
    info.cbSize = 28;
    info.fMask = mask;
    if (!host_) return;
    bar(b).SetScrollInfo(info);
}

int ScrollAdapter::ScrollMin(Qt::Orientation b) const {
    ScrollInfo info;
    ReadScrollInfo(b, info, platform::SIF_RANGE);
    return info.nMin;
}

int ScrollAdapter::ScrollMax(Qt::Orientation b) const {
    ScrollInfo info;
    ReadScrollInfo(b, info, platform::SIF_RANGE | platform::SIF_PAGE);
    return info.nMax;
}

int ScrollAdapter::ScrollPage(Qt::Orientation b) const {
    ScrollInfo info;
    ReadScrollInfo(b, info, platform::SIF_PAGE);
    return int(info.nPage);
}

int ScrollAdapter::ScrollValue(Qt::Orientation b) const {
    ScrollInfo info;
    ReadScrollInfo(b, info, platform::SIF_POS);
    return info.nPos;
}

void ScrollAdapter::SetScrollValue(Qt::Orientation b, int value) {
    if (value == ScrollValue(b)) return;
    ScrollInfo info;
    info.nPos = value;
    WriteScrollInfo(b, info, platform::SIF_POS);
}

void ScrollAdapter::SetScrollMax(Qt::Orientation b, int value) {
    ScrollInfo info;
    info.nMin = ScrollMin(b);
    // The page is added as it stands now, so with page 5 a value of 10 stores 15. Later page
    // changes go through SetScrollPage, which shifts the maximum along.
    info.nMax = value + ScrollPage(b);
    WriteScrollInfo(b, info, platform::SIF_RANGE);
}

void ScrollAdapter::SetScrollPage(Qt::Orientation b, int page) {
    ScrollInfo info;
    // nMin is written back together with the range, so it has to come from the bar first.
    ReadScrollInfo(b, info, platform::SIF_ALL);
    // With max 15 and page 5, a new page of 8 gives max 18, and 18 - 8 is still 10.
    info.nMax = info.nMax - int(info.nPage) + page;
    info.nPage = std::uint32_t(page);
    WriteScrollInfo(b, info, platform::SIF_RANGE | platform::SIF_PAGE);
}

void ScrollAdapter::SetScrollSmallChange(Qt::Orientation b, int value) {
    (b == Qt::Horizontal ? smallChangeH_ : smallChangeV_) = value;
}

// The flag is kept even while unbound, and the line steps in handleRequest depend on it; the bar
// itself is touched only when bound.
void ScrollAdapter::SetScrollBarVisible(Qt::Orientation b, bool show) {
    (b == Qt::Horizontal ? barVisibleH_ : barVisibleV_) = show;
    if (host_) bar(b).show(show);
}

void ScrollAdapter::SetScrollEnabled(Qt::Orientation b, bool enable) {
    if (host_) bar(b).enable(enable);
}

void ScrollAdapter::BindScrollBars(QWidget* window) {
    // The old binding goes first, while host_ still tells whether there are flat bars to reset.
    ReleaseScrollBars();
    host_ = window;
    initFlatBars();
}

void ScrollAdapter::initFlatBars() {
    // Our one kind of bar always has its flat look available.
    horizontal_->setFlat(!standardBars_);
    vertical_->setFlat(!standardBars_);
    setFlatStyle(flatStyle_);
}

void ScrollAdapter::setFlatStyle(int style) {
    if (standardBars_) return;
    flatStyle_ = style;  // the regular flat look; nothing gives another style
}

void ScrollAdapter::ReleaseScrollBars() {
    if (host_ && !standardBars_) {
        horizontal_->setFlat(false);
        vertical_->setFlat(false);
    }
    host_ = nullptr;
}

bool ScrollAdapter::handleRequest(Qt::Orientation b, int request) {
    const int old = ScrollValue(b);
    switch (request) {
        case platform::SB_LINEUP:
            if (ScrollBarVisible(b)) {
                SetScrollValue(b, std::max(old - ScrollSmallChange(b), ScrollMin(b)));
            }
            break;
        case platform::SB_LINEDOWN:
            if (ScrollBarVisible(b)) {
                // ScrollMax is the stored maximum, not the last reachable position. With max 15
                // and page 5 the bar stops at 11, so a step of 1 from there asks for 12 and the
                // bar's own clamping holds it.
                SetScrollValue(b, std::min(old + ScrollSmallChange(b), ScrollMax(b)));
            }
            break;
        case platform::SB_PAGEUP:
            SetScrollValue(b, old - ScrollPage(b));
            break;
        case platform::SB_PAGEDOWN:
            SetScrollValue(b, old + ScrollPage(b));
            break;
        case platform::SB_THUMBTRACK: {
            ScrollInfo info;
            ReadScrollInfo(b, info, platform::SIF_TRACKPOS);
            SetScrollValue(b, info.nTrackPos);
            break;
        }
        case platform::SB_TOP:
            SetScrollValue(b, ScrollMin(b));
            break;
        case platform::SB_BOTTOM:
            SetScrollValue(b, ScrollMax(b));
            break;
        default:
            break;  // SB_THUMBPOSITION, SB_ENDSCROLL and unknown requests
    }
    // The position is read again rather than compared with the requested value, so a request the
    // bar clamped back to where it was counts as no change.
    return ScrollValue(b) != old;
}

}  // namespace listcontrol
