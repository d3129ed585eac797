// The application icon of the desktop entries, in the hicolor theme's sizes.
//
// The program's mark (the speech bubble) in the accent colour on a rounded tile of the title
// band's navy, so the icon reads as the console's own at a glance. It is drawn at each size
// rather than scaled, and the tile leaves the margin the freedesktop icon guidelines ask for.

#include <QLinearGradient>
#include <QPainter>

#include "artgen.h"
#include "artkit.h"
#include "layout.h"

namespace art {

QImage renderAppIcon(int size) {
    QImage image = newImage(QSize(size, size));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal unit = size / 48.0;  // designed on a 48-pixel grid

    const QRectF tile(3 * unit, 3 * unit, 42 * unit, 42 * unit);
    drawShadow(p, tile, 9 * unit, qMax(1, int(2 * unit)), 1 * unit, colour::shadow);
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    fill.setColorAt(0, colour::headerTop.lighter(115));
    fill.setColorAt(1, colour::headerBottom);
    p.setPen(QPen(colour::windowEdge, qMax(1.0, unit)));
    p.setBrush(fill);
    p.drawRoundedRect(tile, 9 * unit, 9 * unit);

    drawLogo(p, QRectF(9 * unit, 10 * unit, 30 * unit, 30 * unit), colour::accentLight,
             colour::accent, colour::headerBottom);
    p.end();
    return image;
}

}  // namespace art
