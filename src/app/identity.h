// What the desktop knows a program by: its desktop entry and its icon.
#pragma once

#include <QString>

namespace app {

// Names the program's desktop entry (the file name without ".desktop"), by
// which a Wayland compositor finds the program's name and icon, and gives
// every window the application icon in the sizes artgen draws. Call after
// the application object exists.
void setDesktopIdentity(const QString& desktopFileName);

}  // namespace app
