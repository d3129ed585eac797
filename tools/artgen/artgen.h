// The pictures the generator renders, one function per picture (or per set of pictures).
//
// Each takes the scale to draw at, 1 or 2 device pixels to the pixel, and returns an image of that
// many times the picture's size carrying the scale as its device pixel ratio. The drawing is the
// same at both scales, in the same coordinates; at 2x the painter draws every line, curve and
// letter at the finer resolution, so the 2x picture is never the 1x one enlarged.
#pragma once

#include <QImage>
#include <QList>

namespace art {

// The console's skin (skin.cpp).
QImage renderSkin(int scale);

// The six title-button pictures in the order the image list CrossL holds them (buttons.cpp):
//   1 close normal, 2 close pressed, 3 about normal, 4 about pressed,
//   5 minimise normal, 6 minimise pressed.
// Each is cut from `skin` at its button's place and drawn over, so it is opaque and seamless; the
// pictures are at the skin's scale.
QList<QImage> renderTitleButtons(const QImage& skin);

// The list's pictures (icons.cpp).
QImage renderUserIcon(int scale);
QImage renderServerIcon(int scale);
QImage renderListBack(int scale);

// The about windows (about.cpp).
QImage renderAbout(int scale);
QImage renderCreditsBanner(int scale);
QImage renderTeamPicture(int scale);

// The application icon, square, `size` pixels (appicon.cpp).
QImage renderAppIcon(int size);

// A look at the console as it will appear, for checking the artwork by eye (preview.cpp); from
// the 1x pictures.
QImage renderPreview(const QImage& skin, const QList<QImage>& buttons, const QImage& userIcon,
                     const QImage& serverIcon, const QImage& listBack);

}  // namespace art
