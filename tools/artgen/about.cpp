// The about windows: Aboutfrm's whole picture, and the banner and team picture of
// frmAboutProgrammer.
//
// Aboutfrm has no controls that draw: every text is in its picture, and its two click areas
// (CrossBtn, which shows the close picture, and cmdHide, an invisible label) lie over places
// kept for them here. frmAboutProgrammer is a yellow (255,255,128) window whose olive caption and
// credit lines are labels drawn over these pictures, so the pictures stay light and warm.

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "artgen.h"
#include "artkit.h"
#include "layout.h"

namespace art {

QImage renderAbout(int scale) {
    QImage image = newImage(kAboutSize, scale);
    QPainter p(&image);

    fillBody(p, QRect(QPoint(), kAboutSize));

    // The same title band as the console; CrossBtn's close picture lies at its top right.
    drawHeaderBand(p, kAboutSize.width());
    drawLogo(p, QRectF(16, 13, 32, 32), colour::accentLight, colour::accent, Qt::white);
    p.setPen(colour::headerText);
    p.setFont(font(21, true));
    p.drawText(QPointF(58, 31), QStringLiteral("Parlomine"));
    p.setPen(colour::headerSubtext);
    p.setFont(font(11));
    p.drawText(QPointF(59, 47), QStringLiteral("Chat server for the local network"));

    // The card with what the program is.
    const QRectF card(16, 78, kAboutSize.width() - 32, 132);
    drawCard(p, card, 8, colour::card);

    p.setRenderHint(QPainter::Antialiasing);
    // The program's mark, faint, fills the card's right side behind nothing.
    p.setOpacity(0.10);
    drawLogo(p, QRectF(card.right() - 62, card.top() + 10, 46, 46), colour::primary,
             colour::primary, Qt::white);
    p.setOpacity(1);
    const QRectF chip(card.left() + 18, card.top() + 16, 86, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(colour::sendAllStrip);
    p.drawRoundedRect(chip, 10, 10);
    p.setPen(colour::accent.darker(135));
    p.setFont(font(11, true));
    p.drawText(chip, Qt::AlignCenter, QStringLiteral("Version 0.1"));

    p.setPen(colour::bodyText);
    p.setFont(font(12));
    const qreal left = card.left() + 20;
    p.drawText(QPointF(left, card.top() + 60),
               QStringLiteral("Relays the chat of everyone on the local network."));
    p.setPen(colour::mutedText);
    p.setFont(font(11));
    p.drawText(QPointF(left, card.top() + 83),
               QStringLiteral("Listens on TCP port 6677, for up to 32766 clients."));
    p.drawText(QPointF(left, card.top() + 103),
               QStringLiteral("Keeps no history: nothing is written to disk."));

    // Credits at the lower left, the Close button where cmdHide lies.
    p.setPen(colour::mutedText);
    p.setFont(font(10));
    p.drawText(QRectF(20, kAboutHideRect.top(), 220, kAboutHideRect.height()),
               Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Made by the Parlomine team"));
    drawButton(p, kAboutHideRect, colour::primary, colour::primaryDark, colour::primaryDark,
               Qt::white, QStringLiteral("Close"), 12, true);

    drawEdge(p, kAboutSize, colour::windowEdge);
    p.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage renderCreditsBanner(int scale) {
    QImage image = newImage(kBannerSize, scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Pale cream warming into the window's yellow, so the olive caption reads everywhere on it.
    QLinearGradient fill(0, 0, kBannerSize.width(), 0);
    fill.setColorAt(0, QColor(0xFF, 0xFE, 0xEE));
    fill.setColorAt(1, QColor(0xFF, 0xF8, 0xB8));
    p.fillRect(QRect(QPoint(), kBannerSize), fill);

    // The mark on the left, clear of the caption label (which starts at kBannerCaptionRect).
    const qreal mark = 32;
    drawLogo(p,
             QRectF((kBannerCaptionRect.left() - mark) / 2, (kBannerSize.height() - mark) / 2, mark,
                    mark),
             colour::accentLight, colour::accent, Qt::white);

    // A few quiet bubbles to the right of the caption.
    p.setOpacity(0.35);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour::olive, 1.4));
    p.drawRoundedRect(QRectF(395, 10, 22, 15), 5, 5);
    p.drawRoundedRect(QRectF(414, 22, 26, 17), 6, 6);
    p.setOpacity(0.2);
    p.drawRoundedRect(QRectF(380, 27, 14, 10), 4, 4);
    p.setOpacity(1);

    // An olive rule along the bottom echoes Line1 below it.
    p.fillRect(QRectF(0, kBannerSize.height() - 2, kBannerSize.width(), 2),
               QColor(128, 128, 0, 150));
    p.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

namespace {

// A person as a bust: a head over rounded shoulders that the caller's clip cuts off flat.
void drawPerson(QPainter& p, QPointF head, qreal scale, const QColor& colour) {
    p.setPen(QPen(QColor(0xFF, 0xFC, 0xE8), 2 * scale));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(head.x() - 17 * scale, head.y() + 12 * scale, 34 * scale, 44 * scale),
                      15 * scale, 14 * scale);
    p.drawEllipse(head, 10 * scale, 10 * scale);
}

}  // namespace

QImage renderTeamPicture(int scale) {
    QImage image = newImage(kTeamPictureSize, scale);
    image.fill(colour::creditsBackground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF card = QRectF(QPoint(), kTeamPictureSize).adjusted(4, 4, -4, -5);
    drawShadow(p, card, 10, 3, 1.5, QColor(128, 128, 0, 70));
    QLinearGradient fill(card.topLeft(), card.bottomLeft());
    fill.setColorAt(0, QColor(0xFF, 0xFE, 0xF2));
    fill.setColorAt(1, QColor(0xFF, 0xF6, 0xC8));
    p.setPen(QPen(QColor(128, 128, 0, 140), 1));
    p.setBrush(fill);
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

    // Three people under one speech bubble, standing on a rule above the caption: the team
    // that built the program.
    const qreal ground = card.bottom() - 26;
    p.save();
    p.setClipRect(QRectF(card.left(), card.top(), card.width(), ground - card.top()));
    drawPerson(p, QPointF(35, 64), 0.8, QColor(0xA8, 0xAE, 0x4A));
    drawPerson(p, QPointF(92, 64), 0.8, QColor(0x8A, 0x92, 0xE0));
    drawPerson(p, QPointF(63.5, 68), 1.0, colour::accent);
    p.restore();
    p.fillRect(QRectF(card.left() + 10, ground, card.width() - 20, 1), QColor(128, 128, 0, 110));

    drawLogo(p, QRectF(49, 14, 29, 29), colour::accentLight, colour::accent, Qt::white);

    p.setPen(colour::olive.darker(120));
    p.setFont(font(10, true));
    p.drawText(QRectF(card.left(), ground + 1, card.width(), card.bottom() - ground - 2),
               Qt::AlignCenter, QStringLiteral("Parlomine team"));
    p.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace art
