// The user list's pictures: the user icon, the server icon and the list's background.
//
// The list stretches its icons into rows of about 30 pixels, so the shapes are bold and simple
// and keep reading at two thirds of their size. The background stays pale: the list writes its
// text in 128,128,255 and selects with a gradient from 255,128,0 to 255,255,192 over it.

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "artgen.h"
#include "artkit.h"
#include "layout.h"

namespace art {

QImage renderUserIcon(int scale) {
    QImage image = newImage(kUserIconSize, scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // A round badge in the list's own blue, lit from above.
    const QRectF disc(1, 2, 44, 44);
    QLinearGradient fill(disc.topLeft(), disc.bottomLeft());
    fill.setColorAt(0, QColor(0x9E, 0xA6, 0xF2));
    fill.setColorAt(1, QColor(0x6A, 0x73, 0xD6));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(disc);

    // The person: a head and the shoulders, clipped to the badge.
    QPainterPath badge;
    badge.addEllipse(disc.adjusted(1.5, 1.5, -1.5, -1.5));
    p.setClipPath(badge);
    p.setBrush(QColor(255, 255, 255, 240));
    p.drawEllipse(QPointF(23, 18.5), 7.5, 7.5);
    p.drawRoundedRect(QRectF(9, 29.5, 28, 22), 13, 11);
    p.setClipping(false);

    // A thin lighter rim keeps the badge crisp on the gridded rows.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1.2));
    p.drawEllipse(disc.adjusted(0.6, 0.6, -0.6, -0.6));
    p.end();
    return image;
}

QImage renderServerIcon(int scale) {
    QImage image = newImage(kServerIconSize, scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The server's entry stands apart from the users: the accent colour, a squarer shape.
    const QRectF body(1, 1, 32, 32);
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0, colour::accentLight);
    fill.setColorAt(1, colour::accent.darker(108));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(body, 8, 8);

    // Two rack units, each with a status light.
    for (int i = 0; i < 2; ++i) {
        const QRectF unit(7, 8.5 + i * 9.5, 20, 7);
        p.setBrush(QColor(255, 255, 255, 235));
        p.drawRoundedRect(unit, 2.5, 2.5);
        p.setBrush(colour::accent.darker(115));
        p.drawEllipse(QPointF(unit.right() - 4, unit.center().y()), 1.5, 1.5);
        p.setPen(QPen(QColor(0xC9, 0x9C, 0x70), 1.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(unit.left() + 3.5, unit.center().y()),
                   QPointF(unit.left() + 9.5, unit.center().y()));
        p.setPen(Qt::NoPen);
    }
    p.end();
    return image;
}

QImage renderListBack(int scale) {
    QImage image = newImage(kListBackSize, scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient fill(0, 0, 0, kListBackSize.height());
    fill.setColorAt(0, QColor(0xFD, 0xFD, 0xFF));
    fill.setColorAt(1, QColor(0xF1, 0xF2, 0xFC));
    p.fillRect(QRect(QPoint(), kListBackSize), fill);

    // A faint watermark of the program's mark low in the list, where rows arrive last; it is
    // light enough that text and selection read over it unchanged.
    p.setOpacity(0.06);
    drawLogo(p, QRectF(58, 250, 88, 88), colour::listText, colour::listText, Qt::white);
    p.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace art
