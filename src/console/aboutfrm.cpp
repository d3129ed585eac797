#include "console/aboutfrm.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "console/clicklabel.h"
#include "console/windowdrag.h"
#include "platform/pixmapfile.h"

namespace console {

namespace {

// The design is in twips, 15 to the pixel.
constexpr QRect twips(int x, int y, int width, int height) {
    return QRect(x / 15, y / 15, width / 15, height / 15);
}

}  // namespace

Aboutfrm::Aboutfrm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setWindowTitle("About Parlomine");  // seen in the task bar only
    setFixedSize(429, 274);             // 6435 x 4110 twips
    // about@2x.png on a screen of twice the density, at the same logical size.
    background_ = platform::loadPixmap(":/art/about.png");

    CrossBtn = new ClickLabel(this);
    CrossBtn->setPixmap(platform::loadPixmap(":/art/crossl1.png"));
    CrossBtn->setGeometry(twips(6000, 120, 225, 225));
    connect(CrossBtn, &ClickLabel::clicked, this, &QWidget::hide);

    // Transparent: the button itself is drawn in the background picture.
    cmdHide = new ClickLabel(this);
    cmdHide->setGeometry(twips(3960, 3360, 1575, 495));
    connect(cmdHide, &ClickLabel::clicked, this, &QWidget::hide);

    // Twips inside, so each tick moves the window the whole way to the pointer.
    drag = new BackgroundDrag(this, WindowDrag::Units::Twips, 1);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

void Aboutfrm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);  // as the console draws its skin
    painter.drawPixmap(0, 0, background_);
}

void showInFront(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace console
