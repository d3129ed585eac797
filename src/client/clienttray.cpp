/*
 * Paints the unread count onto the tray icon and turns clicks on it into the menu's show action.
 * ClientWindow drives it: updateTitle passes the count to setUnread, and updateState passes the
 * connection's state to setBusy.
 */
#include "client/clienttray.h"

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace client {

namespace {

const QString kTitle = QStringLiteral("Parlomine Client");
constexpr int kIconSize = 64;

// The program's icon with `count` in a red disc at its top right corner,
// "99+" beyond 99, so it still fits.
QIcon withBadge(const QIcon& base, int count) {
    if (count <= 0) return base;
    QPixmap pixmap = base.pixmap(kIconSize, kIconSize);
    // An icon without an image gives a null pixmap, which cannot be painted on; the badge then
    // stands on a transparent square.
    if (pixmap.isNull()) {
        pixmap = QPixmap(kIconSize, kIconSize);
        pixmap.fill(Qt::transparent);
    }
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(kIconSize * 0.4, 0, kIconSize * 0.6, kIconSize * 0.6);
    painter.setPen(QPen(Qt::white, 3));
    painter.setBrush(QColor(0xc0, 0x20, 0x20));
    // The pen is 3 wide and centred on the outline, so moving in by 1.5 keeps the white ring from
    // being cut at the edges.
    painter.drawEllipse(disc.adjusted(1.5, 1.5, -1.5, -1.5));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(count > 99 ? kIconSize / 5 : kIconSize / 3);
    painter.setFont(font);
    painter.drawText(disc, Qt::AlignCenter,
                     count > 99 ? QStringLiteral("99+") : QString::number(count));
    return QIcon(pixmap);
}

}  // namespace

ClientTray::ClientTray(QObject* parent)
    : QObject(parent), base_(QIcon::fromTheme("parlomine", QIcon(":/art/server.png"))) {
    menu_ = new QMenu;
    showAction = menu_->addAction(tr("Show Parlomine Client"));
    connectAction = menu_->addAction(tr("Connect"));
    menu_->addSeparator();
    quitAction = menu_->addAction(tr("Quit"));
    icon_.setContextMenu(menu_);
    connect(&icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick) {
                    showAction->trigger();
                }
            });
    // unread_ starts at -1, so this 0 counts as a change and gives the icon its first image and
    // tooltip.
    setUnread(0);
}

ClientTray::~ClientTray() {
    // setContextMenu does not take ownership of the menu.
    delete menu_;
}

void ClientTray::setUnread(int count) {
    if (count == unread_) return;
    unread_ = count;
    icon_.setIcon(withBadge(base_, count));
    icon_.setToolTip(count > 0 ? tr("%1 (%2 unread)").arg(kTitle).arg(count) : kTitle);
}

void ClientTray::setBusy(bool busy) {
    connectAction->setText(busy ? tr("Disconnect") : tr("Connect"));
}

}  // namespace client
