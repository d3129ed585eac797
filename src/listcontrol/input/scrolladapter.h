// The list's scroll adapter: the two bars of the control, by orientation, with
// the platform's clamping rule and the line steps the control keeps itself.
#pragma once

#include <QPointer>
#include <memory>

#include "platform/scrollbar.h"

class QWidget;

namespace listcontrol {

// The horizontal bar's positions are pixels, the vertical bar's the index of
// the top row. While unbound, reads give 0 and writes change nothing.
//
// Note that SetScrollMax and ScrollMax are not inverse: SetScrollMax(bar, v)
// stores max = v + page, which ScrollMax reads back; the largest position the
// bar then allows is v + 1 (with a page of 1 or more). The control's ranges
// are computed with exactly this rule.
class ScrollAdapter {
public:
    // The bars are created on `owner` (hidden) and live as long as it does.
    explicit ScrollAdapter(QWidget* owner);
    ~ScrollAdapter();

    void ReadScrollInfo(Qt::Orientation bar, platform::ScrollInfo& info, std::uint32_t mask) const;
    void WriteScrollInfo(Qt::Orientation bar, platform::ScrollInfo& info, std::uint32_t mask);

    int ScrollMin(Qt::Orientation bar) const;
    int ScrollMax(Qt::Orientation bar) const;  // max as stored; the page is not subtracted
    int ScrollPage(Qt::Orientation bar) const;
    int ScrollValue(Qt::Orientation bar) const;
    void SetScrollValue(Qt::Orientation bar, int value);
    void SetScrollMax(Qt::Orientation bar, int value);
    void SetScrollPage(Qt::Orientation bar, int page);  // keeps max - page
    int ScrollSmallChange(Qt::Orientation bar) const {
        return bar == Qt::Horizontal ? smallChangeH_ : smallChangeV_;
    }
    void SetScrollSmallChange(Qt::Orientation bar, int value);
    bool ScrollBarVisible(Qt::Orientation bar) const {
        return bar == Qt::Horizontal ? barVisibleH_ : barVisibleV_;
    }
    void SetScrollBarVisible(Qt::Orientation bar, bool show);
    void SetScrollEnabled(Qt::Orientation bar, bool enable);

    // Binds the bars to `window` (after releasing any earlier binding); the
    // flat look is chosen by StandardBars at that moment.
    void BindScrollBars(QWidget* window);
    void ReleaseScrollBars();
    bool isBound() const { return host_ != nullptr; }

    bool StandardBars() const { return standardBars_; }
    void setStandardBars(bool standard) { standardBars_ = standard; }
    int FlatStyle() const { return flatStyle_; }

    // Carries out scroll request 0..7 on `bar` (others do nothing). Returns
    // whether the bar's position changed.
    bool handleRequest(Qt::Orientation bar, int request);

    platform::ScrollBar& bar(Qt::Orientation bar) {
        return bar == Qt::Horizontal ? *horizontal_ : *vertical_;
    }
    const platform::ScrollBar& bar(Qt::Orientation bar) const {
        return bar == Qt::Horizontal ? *horizontal_ : *vertical_;
    }

private:
    void initFlatBars();
    void setFlatStyle(int style);

    QPointer<QWidget> host_;  // ScrollHost; null while unbound
    std::unique_ptr<platform::ScrollBar> horizontal_;
    std::unique_ptr<platform::ScrollBar> vertical_;
    bool standardBars_ = true;
    int flatStyle_ = 0;
    int smallChangeH_ = 0;
    int smallChangeV_ = 0;
    bool barVisibleH_ = false;
    bool barVisibleV_ = false;
};

}  // namespace listcontrol
