// McListBox: the ranges its scroll bars get, the requests they send, and the
// inner area the frame and the shown bars leave.
#include <QScrollBar>
#include <cmath>

#include "listcontrol/items/mclistbox_p.h"

namespace listcontrol {

void McListBoxPrivate::configureVerticalBar() {
    ScrollAdapter& sc = *scroll_;
    const int count = store_.count();
    if (count > state_.VisibleRows) {
        sc.SetScrollBarVisible(Qt::Vertical, true);
        sc.SetScrollEnabled(Qt::Vertical, true);
        sc.SetScrollMax(Qt::Vertical, count - state_.VisibleRows);
        // With the page of 5 this makes the last page end with the last item.
        sc.SetScrollMax(Qt::Vertical, sc.ScrollMax(Qt::Vertical) - 6);
    } else {
        sc.SetScrollValue(Qt::Vertical, 0);
        if (state_.AutoHideScrollBars) {
            sc.SetScrollBarVisible(Qt::Vertical, false);
            sc.SetScrollEnabled(Qt::Vertical, true);
        } else {
            sc.SetScrollBarVisible(Qt::Vertical, true);
            sc.SetScrollEnabled(Qt::Vertical, false);
        }
    }
    sc.SetScrollSmallChange(Qt::Vertical, 1);
    sc.SetScrollPage(Qt::Vertical, 5);
    sc.SetScrollSmallChange(Qt::Horizontal, 5);
    sc.SetScrollPage(Qt::Horizontal, 15);
}

void McListBoxPrivate::configureHorizontalBar() {
    ScrollAdapter& sc = *scroll_;
    const int scaleWidth = surface_.width();
    state_.ContentRight += sc.ScrollValue(Qt::Horizontal);
    if (scaleWidth >= state_.ContentRight) {
        sc.SetScrollValue(Qt::Horizontal, 0);
        if (state_.AutoHideScrollBars) {
            sc.SetScrollBarVisible(Qt::Horizontal, false);
            sc.SetScrollEnabled(Qt::Horizontal, true);
        } else {
            sc.SetScrollBarVisible(Qt::Horizontal, true);
            sc.SetScrollEnabled(Qt::Horizontal, false);
        }
    } else {
        sc.SetScrollBarVisible(Qt::Horizontal, true);
        sc.SetScrollEnabled(Qt::Horizontal, true);
        // The 50 extra pixels leave room for the icon column and the text margin.
        sc.SetScrollMax(Qt::Horizontal,
                        int(std::nearbyint(state_.ContentRight + 50.0 - scaleWidth)));
    }
}

void McListBoxPrivate::scrollRequest(Qt::Orientation bar, int request) {
    const int oldV = scroll_->ScrollValue(Qt::Vertical);
    const int oldH = scroll_->ScrollValue(Qt::Horizontal);
    scroll_->handleRequest(bar, request);
    if (scroll_->ScrollValue(Qt::Vertical) != oldV || scroll_->ScrollValue(Qt::Horizontal) != oldH)
        q->Redraw();
}

int McListBoxPrivate::frameWidth() const {
    // WS_EX_CLIENTEDGE (0x200) is a 2-pixel sunken edge, WS_EX_STATICEDGE
    // (0x20000) a 1-pixel one; both together add up. Other bits draw nothing.
    int width = 0;
    if (state_.BorderStyle & 0x200) width += 2;
    if (state_.BorderStyle & 0x20000) width += 1;
    return width;
}

QRect McListBoxPrivate::innerRect() const {
    const int f = frameWidth();
    QRect r = q->rect().adjusted(f, f, -f, -f);
    const platform::ScrollBar& v = scroll_->bar(Qt::Vertical);
    const platform::ScrollBar& h = scroll_->bar(Qt::Horizontal);
    if (v.isShown()) r.setRight(r.right() - v.widget()->sizeHint().width());
    if (h.isShown()) r.setBottom(r.bottom() - h.widget()->sizeHint().height());
    if (r.width() < 0) r.setWidth(0);
    if (r.height() < 0) r.setHeight(0);
    return r;
}

void McListBoxPrivate::layoutBars() {
    const int f = frameWidth();
    const QRect inner = innerRect();
    QScrollBar* v = scroll_->bar(Qt::Vertical).widget();
    QScrollBar* h = scroll_->bar(Qt::Horizontal).widget();
    v->setGeometry(inner.right() + 1, f, v->sizeHint().width(), inner.height());
    h->setGeometry(f, inner.bottom() + 1, inner.width(), h->sizeHint().height());
}

void McListBoxPrivate::followInnerSize() {
    layoutBars();
    if (innerRect().size() == surface_.size()) return;
    // A bar that appeared or went resizes the inner area: the rows that fit and
    // the vertical bar are worked out again and the rows repainted, as a resize
    // does, but without sorting (a repaint never reorders the items). The depth
    // guard stops two bars that keep making room for each other.
    if (resizeDepth_ >= 2) return;
    ++resizeDepth_;
    fitRows();
    q->Redraw();
    --resizeDepth_;
}

}  // namespace listcontrol
