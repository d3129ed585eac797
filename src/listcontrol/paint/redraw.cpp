// McListBox::Redraw: paints the visible rows into the back image.
#include <QApplication>
#include <QPainter>
#include <cmath>
#include <exception>

#include "listcontrol/items/mclistbox.h"
#include "platform/imagesource.h"

namespace {

// RGB of a list colour; system colours come from the application palette.
QColor toColor(OleColor c) {
    if (c & 0x80000000u) {
        switch (c & 0xFF) {
            case 15: return QApplication::palette().color(QPalette::Button);
            case 17: return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
            case 24: return QApplication::palette().color(QPalette::ToolTipBase);
            default: return QApplication::palette().color(QPalette::ButtonText);
        }
    }
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

}  // namespace

void McListBox::Redraw() {
    const QSize inner = contentsRect().size();
    if (back_.size() != inner) back_ = QImage(inner, QImage::Format_RGB32);
    back_.fill(toColor(state_.BackColor));
    ClampListIndex();
    try {
        QPainter p(&back_);
        const double pitch = double(inner.height()) / state_.VisibleRows;
        const int first = 0;
        const int last = std::min(first + state_.VisibleRows, store_.count() - 1);
        const int iconColumn = state_.ShowIcon ? int(std::nearbyint(pitch + 3)) : 0;
        for (int i = first; i <= last; ++i) {
            const int top = int(std::nearbyint((i - first) * pitch));
            const QString& entry = store_.entry(i);
            const int icon = parseIconPiece(ItemStore::piece(entry, 1));
            QFont font = state_.Font;
            font.setBold(ItemStore::piece(entry, 2) == u"True");
            p.setFont(font);
            if (i == state_.ListIndex) {
                p.fillRect(QRect(iconColumn + 1, top + 1, inner.width(), int(pitch) - 1),
                           toColor(state_.SelColor));
                p.setPen(toColor(state_.SelForeColor));
            } else {
                p.setPen(toColor(state_.ForeColor));
            }
            p.drawText(QRect(iconColumn + 5, top + 1, inner.width(), state_.RowHeight),
                       Qt::AlignLeft | Qt::AlignVCenter, store_.text(i));
            if (state_.ShowIcon && icon != -1) {
                if (!images_) return;
                const int cell = int(std::nearbyint(pitch - 4));
                p.drawPixmap(2, top + 2, images_->ListImages(icon).toPixmap(QSize(cell, cell)));
            }
        }
    } catch (const std::exception&) {
        // A failing row ends the paint where it happened; rows already drawn stay.
        return;
    }
    update();
}
