// One scroll bar of a window: the platform's per-bar state (range, page,
// position, track position) with its clamping rule, shown through a
// QScrollBar whose user actions come back as scroll requests.
#pragma once

#include <QObject>
#include <QPointer>
#include <QScrollBar>
#include <cstdint>

namespace platform {

// The record that GetScrollInfo and SetScrollInfo exchange; fMask names the
// fields that take part.
struct ScrollInfo {
    std::uint32_t cbSize = 28;
    std::uint32_t fMask = 0;
    std::int32_t nMin = 0;
    std::int32_t nMax = 0;
    std::uint32_t nPage = 0;
    std::int32_t nPos = 0;
    std::int32_t nTrackPos = 0;
};

inline constexpr std::uint32_t SIF_RANGE = 1;
inline constexpr std::uint32_t SIF_PAGE = 2;
inline constexpr std::uint32_t SIF_POS = 4;
inline constexpr std::uint32_t SIF_TRACKPOS = 16;
inline constexpr std::uint32_t SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

// Bar numbers.
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;

// Scroll requests, as the bar reports them.
enum ScrollRequest : int {
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,  // the thumb was let go; trackPos() is where
    SB_THUMBTRACK = 5,     // the thumb is being dragged; trackPos() is where
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8,  // the mouse button was released
};

class ScrollBar : public QObject {
    Q_OBJECT
public:
    // Creates the QScrollBar as a child of `host` (which places it on its
    // edge), hidden and enabled, with the state of a fresh window bar:
    // range 0 .. 100, page 0, position 0. Wheel events over the bar go on to
    // `host`, which decides what a wheel step means.
    ScrollBar(Qt::Orientation orientation, QWidget* host);
    ~ScrollBar() override;

    // Writes the fields that info.fMask names, then applies the clamping
    // rule: a range whose min exceeds its max becomes 0 .. 0; the page is
    // kept within 0 .. max - min + 1 and the position within
    // min .. max - max(page - 1, 0). Returns the position after the rule.
    int SetScrollInfo(const ScrollInfo& info);
    // Fills the fields that info.fMask names; the others are left alone.
    // The track position is the dragged thumb's during a drag, else the
    // position.
    void GetScrollInfo(ScrollInfo& info) const;

    int min() const { return min_; }
    int max() const { return max_; }
    std::uint32_t page() const { return page_; }
    int pos() const { return pos_; }
    int trackPos() const { return tracking_ ? trackPos_ : pos_; }

    void show(bool show);
    bool isShown() const { return shown_; }
    // A disabled ("greyed") bar keeps its state and sends no requests.
    void enable(bool enable);
    bool isEnabled() const { return enabled_; }
    // The flatter look of the same bar; its behaviour does not change.
    void setFlat(bool flat);
    bool isFlat() const { return flat_; }

    QScrollBar* widget() const { return bar_; }

signals:
    // A user action on the bar. The bar does not move by itself: the
    // receiver decides the new position and writes it with SetScrollInfo,
    // which it may do from inside this signal.
    void scrollRequest(int request);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onAction(int action);
    void sync();

    QPointer<QScrollBar> bar_;
    int min_ = 0;
    int max_ = 100;
    std::uint32_t page_ = 0;
    int pos_ = 0;
    int trackPos_ = 0;
    bool tracking_ = false;
    bool shown_ = false;
    bool enabled_ = true;
    bool flat_ = false;
    QStyle* flatStyle_ = nullptr;  // made on first use, owned by this object
};

}  // namespace platform
