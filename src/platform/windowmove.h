// Moving a window by its background where the window system must do it.
#pragma once

class QWidget;

namespace platform {

// On Wayland a program cannot place its own windows: move() is ignored, so
// a borderless window dragged by its background would never move. There the
// compositor is asked to move `window` with the pointer from the press that
// is being handled, and this gives true. Elsewhere (X11, the offscreen
// platform) it gives false and the caller moves the window itself, with its
// own drag.
bool startSystemMove(QWidget* window);

}  // namespace platform
