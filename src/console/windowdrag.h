// Moving a borderless window by dragging its background: the arithmetic of
// one drag (WindowDrag) and the timer that applies it (BackgroundDrag).
#pragma once

#include <QObject>
#include <QPoint>
#include <functional>
#include <optional>

class QTimer;
class QWidget;

namespace console {

// One drag of a window whose position is kept in twips (15 to the pixel) and
// whose inner coordinates are pixels or twips. Each tick moves the window by
// (Move - Down) counted in twips whatever the inner units: a window with twips
// inside follows the pointer at once; a window with pixels inside moves by a
// fifteenth of the pixel distance per tick, easing after the pointer until the
// grabbed point lies under it again.
class WindowDrag {
public:
    static constexpr int kTwipsPerPixel = 15;
    enum class Units { Pixels, Twips };

    explicit WindowDrag(Units units) : units_(units) {}

    Units units() const { return units_; }

    // Mouse down at `inside` (pixels from the window's top-left). The move
    // position starts at the press position, so a tick before any mouse move
    // leaves the window where it is.
    void press(QPoint inside);
    // A mouse move reported at `inside`.
    void moved(QPoint inside);

    // One tick with the window at `window` and the pointer at `pointer` (both
    // pixels on the screen). The pointer is read afresh here rather than
    // waiting for a move event: a platform that reports no move after the
    // window slid under a still pointer would otherwise keep the window going
    // by the old distance forever. Gives the window's new position in pixels.
    QPoint tick(QPoint window, QPoint pointer);

    int DownX = 0;
    int DownY = 0;
    int MoveX = 0;
    int MoveY = 0;

private:
    QPoint toInner(QPoint pixels) const;

    Units units_;
    // The window's position in twips. Kept between ticks so that steps smaller
    // than a pixel add up: without it a window with pixels inside would stop
    // up to seven pixels short of the pointer.
    QPoint twips_;
    // Where the last tick put the window; when it is elsewhere, something
    // else moved it and the twips start again from there.
    std::optional<QPoint> placed_;
};

// Drives a WindowDrag from a window's own mouse events and a timer. Watches
// the window through an event filter and starts a drag only on the bare
// background: presses on child controls (or passed up from them) do not.
class BackgroundDrag : public QObject {
    Q_OBJECT
public:
    BackgroundDrag(QWidget* window, WindowDrag::Units units, int intervalMs);

    // The drag timer, running only while the background is held.
    QTimer* Timer1 = nullptr;
    // Where the pointer is, in pixels on the screen: QCursor::pos() unless a
    // test drives it.
    std::function<QPoint()> pointerPosition;

    const WindowDrag& state() const { return drag_; }
    bool dragging() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tick();

    QWidget* window_;
    WindowDrag drag_;
};

}  // namespace console
