#include "console/frmaboutprogrammer.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "console/clicklabel.h"
#include "platform/pixmapfile.h"

namespace console {

namespace {

// The design is in twips, 15 to the pixel.
constexpr QRect twips(int x, int y, int width, int height) {
    return QRect(x / 15, y / 15, width / 15, height / 15);
}

const QColor kBackground(255, 255, 128);
const QColor kOlive(128, 128, 0);

// Line1, 2 pixels wide, from 2160,1320 to 6600,1320 twips.
constexpr QPoint kRuleFrom(2160 / 15, 1320 / 15);
constexpr QPoint kRuleTo(6600 / 15, 1320 / 15);

const char* const kCredits[4] = {
    "The Parlomine team",
    "Makers of a chat for the LAN",
    "C++20 and Qt 6: epoll sockets and owner-drawn controls.",
    "Write to us on the project's issues.",
};

QFont sized(const QString& family, qreal points, bool bold) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Impact is a heavy, narrow face. Where it is missing, fontconfig would give a
// wide regular sans and the caption would not fit its label, so the nearest
// narrow bold face stands in.
QFont captionFont() {
    if (QFontDatabase::hasFamily("Impact")) return sized("Impact", 21.75, false);
    return sized("Liberation Sans Narrow", 21.75, true);
}

ClickLabel* picture(QWidget* parent, const char* file, const QRect& place) {
    auto* label = new ClickLabel(parent);
    // The @2x file at twice the density: the label stretches it to the control's device pixels.
    label->setPixmap(platform::loadPixmap(file));
    label->setScaledContents(true);  // stretched to the control
    label->setGeometry(place);
    return label;
}

ClickLabel* text(QWidget* parent, const QString& caption, const QFont& font, const QRect& place) {
    auto* label = new ClickLabel(parent);
    label->setText(caption);
    label->setFont(font);
    // A fixed-size label wraps its text at word boundaries and clips the rest.
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(place);
    return label;
}

}  // namespace

frmAboutProgrammer::frmAboutProgrammer(QWidget* parent)
    // Without CustomizeWindowHint the window manager would add its default
    // minimise and maximise buttons to the title bar.
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle("About Programmer");
    setAttribute(Qt::WA_DeleteOnClose);
    // 6705 x 3030 twips is taken as the inside of the window: every control
    // of the design lies within it, and the window manager adds the title bar
    // and the border around it.
    setFixedSize(6705 / 15, 3030 / 15);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    setAutoFillBackground(true);

    // The banner and its caption take clicks without hiding the window.
    Image2 = picture(this, ":/art/credits_banner.png", twips(0, 0, 6735, 735));
    Label1 = text(this, "About Programmer", captionFont(), twips(1320, 120, 4335, 615));
    QPalette olive = Label1->palette();
    olive.setColor(QPalette::WindowText, kOlive);
    Label1->setPalette(olive);

    Image1 = picture(this, ":/art/credits_team.png", twips(120, 840, 1905, 2010));
    connect(Image1, &ClickLabel::clicked, this, &QWidget::hide);

    const QFont small = sized("MS Sans Serif", 9.75, true);
    lblLabel[0] =
        text(this, kCredits[0], sized("Times New Roman", 21.75, true), twips(2160, 840, 4335, 495));
    lblLabel[1] = text(this, kCredits[1], small, twips(2160, 1440, 4095, 255));
    lblLabel[2] = text(this, kCredits[2], small, twips(2160, 1800, 4095, 615));
    lblLabel[3] = text(this, kCredits[3], small, twips(2160, 2640, 4095, 255));
    for (ClickLabel* label : lblLabel) connect(label, &ClickLabel::clicked, this, &QWidget::hide);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

void frmAboutProgrammer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(kOlive, 2, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(kRuleFrom, kRuleTo);
}

// A click on the bare background is a left press and release inside it.
void frmAboutProgrammer::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
}

void frmAboutProgrammer::mouseReleaseEvent(QMouseEvent* event) {
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->pos());
    pressed_ = false;
    if (click) hide();
}

}  // namespace console
