// startSystemMove: the compositor's move, on the platforms that need it.
#include "platform/windowmove.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace platform {

bool startSystemMove(QWidget* window) {
    // Only on Wayland: X11 lets the program move its windows, and the
    // console keeps its own eased drag there.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return false;
    QWindow* handle = window->window()->windowHandle();
    return handle && handle->startSystemMove();
}

}  // namespace platform
