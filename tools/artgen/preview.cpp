// A mock-up of the console: the skin with the title buttons at their places, a few rows in the
// user list and a few lines in the log, drawn roughly as the controls will draw them. It is only
// for looking at the artwork together; nothing in the program uses it.

#include <QLinearGradient>
#include <QPainter>

#include "artgen.h"
#include "artkit.h"
#include "layout.h"

namespace art {

namespace {

// Works in the pixel coordinates of kUsersRect (469, 104, 156 x 356) and paints from the back
// forwards: edge, background, then for each row its selection, grid line, icon and name.
// Reordering these would hide the earlier ones.
void drawListRows(QPainter& p, const QImage& userIcon, const QImage& serverIcon,
                  const QImage& listBack) {
    const QRect inner = kUsersRect.adjusted(1, 1, -1, -1);  // inside the static edge
    p.setPen(QColor(0xA0, 0xA0, 0xA0));
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width and
    // height, so the rectangle is shrunk by one to end on the control's last pixel.
    p.drawRect(kUsersRect.adjusted(0, 0, -1, -1));
    // Stretched from 158 x 353 to the 154 x 354 of the inside.
    p.drawImage(inner, listBack);

    const struct {
        const char* name;
        bool server;
        bool selected;
    } rows[] = {{"Chat Server", true, false},
                {"Mira", false, true},
                {"Tomas", false, false},
                {"Ines", false, false},
                {"Jun", false, false}};
    // Five rows take 150 of the 354 pixels, so nothing here clips; a much longer table would run
    // out of the list.
    const int rowHeight = 30;
    p.setFont(font(11));
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const QRect row(inner.left(), inner.top() + i * rowHeight, inner.width(), rowHeight);
        if (rows[i].selected) {
            QLinearGradient sel(row.topLeft(), row.topRight());
            sel.setColorAt(0, QColor(255, 128, 0));
            sel.setColorAt(1, QColor(255, 255, 192));
            p.fillRect(row, sel);
        }
        p.setPen(colour::listGrid);
        // bottomLeft() is the row's own last pixel line (y 134 for the first row, which starts at
        // 105), so the next row's fill doesn't cover it.
        p.drawLine(row.bottomLeft(), row.bottomRight());
        const QImage& icon = rows[i].server ? serverIcon : userIcon;
        // Both icons are squeezed into 26 x 26, whatever their own proportions, leaving two pixels
        // above and below.
        p.drawImage(QRect(row.left() + 3, row.top() + 2, 26, 26), icon);
        p.setPen(rows[i].selected ? QColor(192, 64, 0) : colour::listText);
        p.drawText(row.adjusted(34, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QString::fromLatin1(rows[i].name));
    }
}

void drawLog(QPainter& p) {
    const QRect log = kChatRect.adjusted(6, 4, -6, -4);
    const struct {
        QColor colour;
        const char* text;
    } lines[] = {
        {QColor(0, 128, 0), "> Server has started listening on local IP (192.168.1.20)."},
        {QColor(0, 0, 0), "> 192.168.1.31 connected!"},
        {QColor(0, 0, 128), "Mira has joined the room."},
        {QColor(0, 0, 0), "Mira: good morning, everyone"},
        {QColor(0, 0, 128), "Chat Server: morning Mira, the build is up"},
    };
    p.setFont(font(11));
    // drawText takes a baseline at this point, so 14 pixels are left for the first line's height:
    // baselines fall at 101, 118, 135 and so on.
    int y = log.top() + 14;
    for (const auto& line : lines) {
        p.setPen(line.colour);
        p.drawText(QPoint(log.left(), y), QString::fromLatin1(line.text));
        y += 17;
    }
}

}  // namespace

// Expects pictures rendered at 1x, since the layout rectangles are used as pixel positions, and at
// least five buttons, because indexes 0, 3 and 4 are read unchecked.
QImage renderPreview(const QImage& skin, const QList<QImage>& buttons, const QImage& userIcon,
                     const QImage& serverIcon, const QImage& listBack) {
    QImage image = skin.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(kCloseButtonRect.topLeft(), buttons[0]);
    p.drawImage(kAboutButtonRect.topLeft(), buttons[3]);  // shown pressed, to see both looks
    p.drawImage(kMinButtonRect.topLeft(), buttons[4]);

    drawLog(p);
    drawListRows(p, userIcon, serverIcon, listBack);

    p.setPen(colour::bodyText);
    p.setFont(font(12));
    p.drawText(kMessageRect.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("see you at ten"));

    // Whole-pixel edges keep the small box sharp.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(kSendAllCheckRect, QColor(255, 192, 128));
    p.fillRect(kSendAllCheckRect.adjusted(1, 1, -1, -1), Qt::white);
    p.setPen(QColor(0x80, 0x80, 0x80));
    // The 10 x 10 rectangle outlines 11 x 11 pixels, exactly the white square, leaving a one-pixel
    // ring of the background colour around it.
    p.drawRect(kSendAllCheckRect.adjusted(1, 1, -2, -2));
    p.setPen(Qt::black);
    p.setFont(font(11));
    p.drawText(kSendAllLabelRect, Qt::AlignTop | Qt::AlignLeft, QStringLiteral("Send to All"));
    p.end();
    return image;
}

}  // namespace art
