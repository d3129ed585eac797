// The console's picture buttons for assistive technology: push buttons.
#pragma once

namespace console {

class PictureButton;

// Registers with Qt's accessibility, once per program, that a PictureButton
// is a push button named by its accessible name ("Close", "Minimise",
// "About"), whose press action clicks it. Without it a screen reader would
// find an unnamed picture where the window's buttons are.
void installPictureButtonAccessibility();

}  // namespace console
