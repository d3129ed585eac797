// The console's skin: the title band, the cards under the chat log, the message box and the user
// list, the Send and Exit buttons and the "Send to All" strip.
//
// The controls lie on top of this picture. rtbChat, txtMsg and lstUsers cover the inside of their
// cards; cmdSend and lblExit are invisible click areas over the buttons drawn here; chkSend2All
// and Label1 draw themselves over the strip, so the strip carries no text.

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "artgen.h"
#include "artkit.h"
#include "layout.h"

namespace art {

namespace {

// A rectangle `margin` pixels outside a control on every side.
QRectF around(const QRect& control, int margin) {
    return QRectF(control).adjusted(-margin, -margin, margin, margin);
}

void drawTitle(QPainter& p) {
    drawHeaderBand(p, kSkinSize.width());
    drawLogo(p, QRectF(16, 13, 32, 32), colour::accentLight, colour::accent, Qt::white);

    p.setPen(colour::headerText);
    p.setFont(font(21, true));
    p.drawText(QPointF(58, 31), QStringLiteral("Parlomine"));
    p.setPen(colour::headerSubtext);
    p.setFont(font(11));
    p.drawText(QPointF(59, 47), QStringLiteral("Chat server for the local network"));

    // A quiet chip under the title buttons for the port; the console writes the port it
    // listens on into it at run time (lblPort), in this font and colour: font(9),
    // headerSubtext. The buttons themselves are separate pictures laid over the band at
    // About, MinBtn and CrossBtn.
    const QRectF chip(QRectF(kCloseButtonRect).right() - 72, 34, 72, 16);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 22));
    p.drawRoundedRect(chip, 8, 8);
}

// The chat log's card: its one-pixel edge rings rtbChat exactly, so the log needs no frame of
// its own. The corners are barely rounded: the square control covers everything inside the
// ring, and a larger radius would leave the ring broken at the corners.
void drawChatCard(QPainter& p) {
    drawCard(p, around(kChatRect, 1), 2, colour::card);
}

// The message box's card reaches the left edge of the chat card and the top of the Send button;
// its bottom lines up with the user list's card.
QRectF messageCard() {
    return QRectF(QPointF(kChatRect.left() - 1, kSendRect.top()),
                  QPointF(kMessageRect.right() + 7, kMessageRect.bottom() + 3));
}

// The user list's card: a caption strip above lstUsers, the list itself, and the "Send to All"
// strip below it, so the switch reads as belonging to the list it addresses.
QRectF usersCard() {
    return QRectF(QPointF(kUsersRect.left() - 2, kChatRect.top() - 1),
                  QPointF(kUsersRect.right() + 4, messageCard().bottom()));
}

void drawUsersCard(QPainter& p) {
    const QRectF card = usersCard();
    drawCard(p, card, 6, colour::card);

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath inside;
    inside.addRoundedRect(card.adjusted(1, 1, -1, -1), 5, 5);
    p.setClipPath(inside);

    // Caption strip above the list.
    const QRectF caption(card.left(), card.top(), card.width(), kUsersRect.top() - card.top());
    p.fillRect(caption, colour::cardHeader);
    p.setPen(colour::cardHeaderText);
    p.setFont(font(11, true));
    p.drawText(caption.adjusted(8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Online"));

    // "Send to All" strip below the list, a pale tint of the check box's own background.
    const qreal stripTop = kUsersRect.bottom() + 1;
    const QRectF strip(card.left(), stripTop, card.width(), card.bottom() - stripTop);
    p.fillRect(strip, colour::sendAllStrip);
    p.fillRect(QRectF(strip.left(), strip.top(), strip.width(), 1), colour::sendAllEdge);
    p.restore();

    // The check box draws a 13-pixel square; a soft rim around it ties it to the strip.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour::sendAllEdge, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(kSendAllCheckRect).adjusted(-1.5, -1.5, 1.5, 1.5), 3, 3);
    p.restore();
}

void drawMessageCard(QPainter& p) {
    drawCard(p, messageCard(), 6, colour::card);
    // A thin accent at the left of the box marks where the operator types.
    const QRectF card = messageCard();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour::accent);
    p.drawRoundedRect(QRectF(card.left() + 1.5, card.top() + 8, 2.5, card.height() - 16), 1.2, 1.2);
    p.restore();
}

void drawButtons(QPainter& p) {
    drawButton(p, kSendRect, colour::primary, colour::primaryDark, colour::primaryDark, Qt::white,
               QStringLiteral("Send"), 11, true);
    drawButton(p, kExitRect, colour::quietButton, QColor(0xE8, 0xEA, 0xF2), colour::cardEdge,
               colour::quietButtonText, QStringLiteral("Exit"), 10, false);
}

}  // namespace

QImage renderSkin(int scale) {
    QImage image = newImage(kSkinSize, scale);
    QPainter p(&image);

    fillBody(p, QRect(QPoint(), kSkinSize));

    drawTitle(p);
    drawChatCard(p);
    drawMessageCard(p);
    drawUsersCard(p);
    drawButtons(p);

    // The window has no frame of its own: a dark hairline keeps it apart from the desktop.
    drawEdge(p, kSkinSize, colour::windowEdge);
    p.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace art
