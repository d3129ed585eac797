#include "console/frmmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

#include "chat/usernames.h"
#include "chatlog/chatlog.h"
#include "console/aboutfrm.h"
#include "console/clicklabel.h"
#include "console/designload.h"
#include "console/frmaboutprogrammer.h"
#include "console/listedusers.h"
#include "console/picturebutton.h"
#include "console/windowdrag.h"
#include "discovery/announcer.h"
#include "imagestrip/mcimagelist.h"
#include "listcontrol/items/mclistbox.h"
#include "platform/pixmapfile.h"
#include "platform/richtextbox.h"
#include "platform/windowdesign.h"

namespace console {

namespace {

// The window's layout is kept in twips, 15 to the pixel.
constexpr QRect twips(int x, int y, int width, int height) {
    return QRect(x / 15, y / 15, width / 15, height / 15);
}

const char* const kCrossL[] = {":/art/crossl1.png", ":/art/crossl2.png", ":/art/crossl3.png",
                               ":/art/crossl4.png", ":/art/crossl5.png", ":/art/crossl6.png"};

}  // namespace

frmMain::frmMain(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setWindowTitle("Parlomine (Server)");
    setFixedSize(631, 496);  // 9465 x 7440 twips
    QFont font("Verdana");
    font.setPointSizeF(8.25);
    setFont(font);
    setAutoFillBackground(false);
    // The skin and the title buttons at the screen's density (skin@2x.png on a screen of twice
    // the density): with its device pixel ratio the picture keeps the window's 631 x 496.
    skin_ = platform::loadPixmap(":/art/skin.png");

    openPage = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    // The program ends at once, as a close of the console must: no other
    // handler runs after it, and no pass or write that was still due. The
    // kernel closes the clients' connections.
    endProgram = [] {
        std::fflush(nullptr);
        std::_Exit(0);
    };

    createControls(loadWindowDesign(kDesign));
    placeControls();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

frmMain::~frmMain() {
    Shutdown();
}

void frmMain::createControls(const platform::WindowDesign& design) {
    const platform::PropertyBag* own = design.find("frmMain");
    ExitPageAddress = QUrl(own && own->contains("ExitPageAddress")
                               ? own->ReadProperty("ExitPageAddress").toString()
                               : QStringLiteral("https://example.org/"));

    rtbChat = new platform::RichTextBox(this);
    rtbChat->setFrameShape(QFrame::NoFrame);
    chatlog::keepAtEnd(rtbChat);

    McImageList1 = new McImageList(this);
    if (const platform::PropertyBag* bag = design.find("McImageList1")) {
        McImageList1->ReadProperties(*bag);
    } else {
        McImageList1->InitProperties();
    }

    lstUsers = new McListBox(this);
    if (const platform::PropertyBag* bag = design.find("lstUsers")) {
        lstUsers->ReadProperties(*bag);
    } else {
        lstUsers->InitProperties();
    }

    txtMsg = new QLineEdit(this);
    txtMsg->setFrame(false);
    txtMsg->setMaxLength(1024);
    txtMsg->installEventFilter(this);

    cmdSend = new ClickLabel(this);
    connect(cmdSend, &ClickLabel::clicked, this, &frmMain::SendOperatorMessage);
    lblExit = new ClickLabel(this);
    connect(lblExit, &ClickLabel::clicked, this, &frmMain::Exit);

    chkSend2All = new QCheckBox("Check1", this);
    chkSend2All->setAutoFillBackground(true);
    QPalette checkPalette = chkSend2All->palette();
    checkPalette.setColor(QPalette::Window, QColor(255, 192, 128));
    chkSend2All->setPalette(checkPalette);
    Label1 = new ClickLabel(this);
    Label1->setText("Send to All");
    connect(Label1, &ClickLabel::clicked, this, [this] {
        chkSend2All->setCheckState(chkSend2All->checkState() != Qt::Unchecked ? Qt::Unchecked
                                                                              : Qt::Checked);
    });

    using platform::loadPixmap;
    About = new PictureButton(loadPixmap(kCrossL[2]), loadPixmap(kCrossL[3]), this);
    About->setAccessibleName(QStringLiteral("About"));
    connect(About, &ClickLabel::clicked, this, &frmMain::showAboutWindows);
    MinBtn = new PictureButton(loadPixmap(kCrossL[4]), loadPixmap(kCrossL[5]), this);
    MinBtn->setAccessibleName(QStringLiteral("Minimise"));
    connect(MinBtn, &ClickLabel::clicked, this, &QWidget::showMinimized);
    CrossBtn = new PictureButton(loadPixmap(kCrossL[0]), loadPixmap(kCrossL[1]), this);
    CrossBtn->setAccessibleName(QStringLiteral("Close"));
    connect(CrossBtn, &ClickLabel::clicked, this, &frmMain::Exit);

    // The skin's chip under the title buttons is left empty by the artwork:
    // the port is known only at run time. Its letters match the skin's
    // subtitle (tools/artgen: DejaVu Sans, 9 pixels, the header's subtext).
    lblPort = new QLabel(this);
    lblPort->setAlignment(Qt::AlignCenter);
    QFont chipFont("DejaVu Sans");
    chipFont.setPixelSize(9);
    chipFont.setHintingPreference(QFont::PreferNoHinting);
    lblPort->setFont(chipFont);
    QPalette chipPalette = lblPort->palette();
    chipPalette.setColor(QPalette::WindowText, QColor(0xB9, 0xBF, 0xE0));
    lblPort->setPalette(chipPalette);

    // Pixels inside: the window eases after the pointer.
    drag = new BackgroundDrag(this, WindowDrag::Units::Pixels, 12);
}

void frmMain::placeControls() {
    rtbChat->setGeometry(twips(165, 1245, 6765, 5055));
    lstUsers->setGeometry(twips(7035, 1560, 2340, 5340));
    txtMsg->setGeometry(twips(240, 6525, 5715, 720));
    cmdSend->setGeometry(twips(6120, 6480, 855, 375));
    lblExit->setGeometry(twips(6120, 6960, 855, 255));
    chkSend2All->setGeometry(twips(7080, 6960, 195, 195));
    Label1->setGeometry(twips(7320, 6960, 1935, 255));
    About->setGeometry(twips(8520, 90, 225, 225));
    MinBtn->setGeometry(twips(8760, 90, 225, 225));
    CrossBtn->setGeometry(twips(9000, 90, 225, 225));
    lblPort->setGeometry(543, 34, 72, 16);  // the chip: 72 pixels wide, right-aligned with CrossBtn
}

void frmMain::load(quint16 port) {
    lstUsers->setImageList(McImageList1);
    chat.server.setPort(port);
    QString error;
    const bool listening = chat.server.StartListening(&error);
    lstUsers->Clear();
    lstUsers->AddItem(kServerName, -1, 1);
    if (listening) {
        chatlog::LogSystemLine(rtbChat, chatlog::kLogGreen,
                               "> Tessaloq Server has started listening on local IP (" +
                                   chat.sockets.LocalIP(0) + ").");
        lblPort->setText(QStringLiteral("TCP port %1").arg(chat.sockets.LocalPort(0)));
        announce();
    } else {
        // Say why in the log and in a message box, which the operator cannot
        // miss, and keep the window open: the operator can free the port and
        // start the console again. The box is not modal, so nothing waits on it.
        chatlog::LogSystemLine(
            rtbChat, chatlog::kLogMaroon,
            QStringLiteral("> The server cannot listen on port %1 (%2).").arg(port).arg(error));
        lblPort->setText(QStringLiteral("not listening"));
        auto* box = new QMessageBox(
            QMessageBox::Warning, windowTitle(),
            QStringLiteral("The server cannot listen on TCP port %1 (%2).\n\nAnother program may "
                           "be using the port. Close it and start the console again, or choose "
                           "another port with --port or in parlomine.conf.")
                .arg(port)
                .arg(error),
            QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        box->show();
    }
    txtMsg->setFocus();  // the operator can type at once
}

void frmMain::showAboutWindows() {
    if (!aboutWindow) aboutWindow = new Aboutfrm(this);
    if (!programmerWindow) programmerWindow = new frmAboutProgrammer(this);
    showInFront(aboutWindow);
    showInFront(programmerWindow);
}

void frmMain::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // Pixel for pixel on a screen of the skin's density; scaled smoothly on another (the skin is
    // chosen for the densest screen, and the window may lie on a less dense one).
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(0, 0, skin_);
}

// --- what the chat server tells ----------------------------------------------

void frmMain::connected(const server::Peer& peer) {
    chatlog::LogSystemLine(rtbChat, chatlog::kLogNavy, "> " + peer.address + " connected!");
}

void frmMain::joined(const QString& name, const server::Peer& /*peer*/) {
    chatlog::LogPresenceLine(rtbChat, kServerName, name, true);
}

void frmMain::said(const QString& sender, const QString& text, bool byOperator) {
    chatlog::LogChatLine(rtbChat, kServerName, sender, text);
    // A user's message calls a minimised operator back; the operator's own does not.
    if (!byOperator && isMinimized()) FlashWindow();
}

void frmMain::FlashWindow() {
    QApplication::alert(this);
}

void frmMain::left(const QString& name, const server::Peer& /*peer*/) {
    chatlog::LogPresenceLine(rtbChat, kServerName, name, false);
}

void frmMain::refused(const platform::Refusal& refusal) {
    reports_.refusal(refusal);  // on stderr: the chat log shows no refusals
}

void frmMain::dropped(const QString& name, const server::Peer& peer, platform::DropReason reason) {
    reports_.drop(name, peer, reason);
}

void frmMain::userJoined(const QString& name) {
    lstUsers->AddItem(chat::listText(name), -1, 0);
}

void frmMain::userLeft(const QString& name) {
    RemoveUserFromList(lstUsers, name);
}

}  // namespace console
