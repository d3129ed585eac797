// Where the windows place their controls, and the colours the artwork is drawn in.
//
// The window designs give positions in twips; the pictures are drawn in pixels at 15 twips per
// pixel. Every rectangle below is the control's own rectangle, converted exactly (all the design
// values are multiples of 15), so a frame drawn "around rtbChat" lands where the control lies.
#pragma once

#include <QColor>
#include <QRect>
#include <QSize>

namespace art {

constexpr int kTwipsPerPixel = 15;

constexpr QRect fromTwips(int x, int y, int width, int height) {
    return QRect(x / kTwipsPerPixel, y / kTwipsPerPixel, width / kTwipsPerPixel,
                 height / kTwipsPerPixel);
}

// The console window, frmMain.
constexpr QSize kSkinSize(631, 496);
constexpr QRect kChatRect = fromTwips(165, 1245, 6765, 5055);          // rtbChat
constexpr QRect kUsersRect = fromTwips(7035, 1560, 2340, 5340);        // lstUsers
constexpr QRect kMessageRect = fromTwips(240, 6525, 5715, 720);        // txtMsg
constexpr QRect kSendRect = fromTwips(6120, 6480, 855, 375);           // cmdSend
constexpr QRect kExitRect = fromTwips(6120, 6960, 855, 255);           // lblExit
constexpr QRect kSendAllCheckRect = fromTwips(7080, 6960, 195, 195);   // chkSend2All
constexpr QRect kSendAllLabelRect = fromTwips(7320, 6960, 1935, 255);  // Label1
constexpr QRect kAboutButtonRect = fromTwips(8520, 90, 225, 225);      // About
constexpr QRect kMinButtonRect = fromTwips(8760, 90, 225, 225);        // MinBtn
constexpr QRect kCloseButtonRect = fromTwips(9000, 90, 225, 225);      // CrossBtn

// The about window, Aboutfrm.
constexpr QSize kAboutSize(429, 274);
constexpr QRect kAboutCloseRect = fromTwips(6000, 120, 225, 225);   // CrossBtn
constexpr QRect kAboutHideRect = fromTwips(3960, 3360, 1575, 495);  // cmdHide

// The credits window, frmAboutProgrammer: both pictures are stretched to these sizes.
constexpr QSize kBannerSize = fromTwips(0, 0, 6735, 735).size();        // Image2
constexpr QSize kTeamPictureSize = fromTwips(0, 0, 1905, 2010).size();  // Image1
constexpr QRect kBannerCaptionRect = fromTwips(1320, 120, 4335, 615);  // Label1, drawn by the label

// Pictures of the list and of the image strip.
constexpr QSize kUserIconSize(46, 48);
constexpr QSize kServerIconSize(34, 34);
constexpr QSize kListBackSize(158, 353);

// The title band shared by the console and the about window. Both use the same gradient over
// the same height, so a title button (cut from the console's band) sits seamlessly on either.
constexpr int kHeaderHeight = 60;

// Colours. The window code matches some of these (see the comments), so change them together.
namespace colour {
inline const QColor headerTop(0x3A, 0x42, 0x74);
inline const QColor headerBottom(0x2A, 0x30, 0x56);
inline const QColor headerText(0xFF, 0xFF, 0xFF);
inline const QColor headerSubtext(0xB9, 0xBF, 0xE0);
inline const QColor bodyTop(0xEE, 0xF0, 0xF6);
inline const QColor bodyBottom(0xE3, 0xE6, 0xEF);
inline const QColor windowEdge(0x22, 0x27, 0x45);
// Cards: the chat log, the message box and the list sit on white. txtMsg has no border of its
// own, so its background must be this white to melt into the card.
inline const QColor card(0xFF, 0xFF, 0xFF);
inline const QColor cardEdge(0xC9, 0xCE, 0xE0);
inline const QColor cardHeader(0xF3, 0xF4, 0xFA);
inline const QColor cardHeaderText(0x55, 0x5D, 0x8C);
inline const QColor shadow(0x1E, 0x24, 0x4A, 70);
// The accent follows the list's selection colour (255,128,0), softened.
inline const QColor accent(0xF2, 0x8A, 0x2A);
inline const QColor accentLight(0xF9, 0xB2, 0x5E);
// The "Send to All" strip is a pale tint of the check box's own background (255,192,128).
inline const QColor sendAllStrip(0xFF, 0xF0, 0xE0);
inline const QColor sendAllEdge(0xF1, 0xCF, 0xA9);
inline const QColor primary(0x4C, 0x57, 0xA6);
inline const QColor primaryDark(0x38, 0x41, 0x82);
inline const QColor quietButton(0xF7, 0xF8, 0xFC);
inline const QColor quietButtonText(0x5E, 0x64, 0x86);
inline const QColor bodyText(0x2C, 0x32, 0x56);
inline const QColor mutedText(0x6E, 0x74, 0x98);
// The list's own colours, for the icons and the preview: text 128,128,255, grid 192,192,255.
inline const QColor listText(128, 128, 255);
inline const QColor listGrid(192, 192, 255);
inline const QColor closePressed(0xE0, 0x55, 0x40);
inline const QColor buttonPressed(0x6E, 0x7B, 0xD4);
// frmAboutProgrammer: its background (255,255,128) and its caption colour (128,128,0).
inline const QColor creditsBackground(255, 255, 128);
inline const QColor olive(128, 128, 0);
}  // namespace colour

}  // namespace art
