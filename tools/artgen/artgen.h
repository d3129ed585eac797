// The pictures the generator renders, one function per picture (or per set of pictures).
#pragma once

#include <QImage>
#include <QList>

namespace art {

// The console's skin (skin.cpp).
QImage renderSkin();

// The six title-button pictures in the order the image list CrossL holds them (buttons.cpp):
//   1 close normal, 2 close pressed, 3 about normal, 4 about pressed,
//   5 minimise normal, 6 minimise pressed.
// Each is cut from `skin` at its button's place and drawn over, so it is opaque and seamless.
QList<QImage> renderTitleButtons(const QImage& skin);

// The list's pictures (icons.cpp).
QImage renderUserIcon();
QImage renderServerIcon();
QImage renderListBack();

// The about windows (about.cpp).
QImage renderAbout();
QImage renderCreditsBanner();
QImage renderTeamPicture();

// The application icon, square, `size` pixels (appicon.cpp).
QImage renderAppIcon(int size);

// A look at the console as it will appear, for checking the artwork by eye (preview.cpp).
QImage renderPreview(const QImage& skin, const QList<QImage>& buttons, const QImage& userIcon,
                     const QImage& serverIcon, const QImage& listBack);

}  // namespace art
