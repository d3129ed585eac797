#include "client/clientwindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

#include "chat/protocol.h"
#include "client/clientlog.h"
#include "client/lanservers.h"
#include "client/notifier.h"
#include "client/wiretext.h"
#include "imagestrip/mcimagelist.h"
#include "listcontrol/items/mclistbox.h"
#include "platform/richtextbox.h"
#include "platform/windowdesign.h"

namespace client {

namespace {

const QString kTitle = QStringLiteral("Parlomine Client");

}  // namespace

ClientWindow::ClientWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(kTitle);
    resize(640, 460);
    createControls();
    fitToPalette();
    restoreSettings();
    showHistory();
    wireConnection();
    wireTray();
    updateState();
}

ClientWindow::~ClientWindow() {
    // The connection outlives the members its handlers use (it is declared
    // before them) and may still report its end while it goes.
    disconnect(&connection, nullptr, this, nullptr);
    disconnect(&reconnector, nullptr, this, nullptr);
}

void ClientWindow::createControls() {
    txtHost = new QLineEdit(this);
    txtHost->setPlaceholderText(tr("host name or address"));
    cmbLan = new LanServersBox(this);
    connect(cmbLan, &LanServersBox::picked, this, [this](const QString& address, quint16 port) {
        txtHost->setText(address);
        txtPort->setValue(port);
    });
    txtPort = new QSpinBox(this);
    txtPort->setRange(1, 65535);
    txtName = new QLineEdit(this);
    txtName->setPlaceholderText(tr("your name"));
    txtName->setMaxLength(64);
    cmdConnect = new QPushButton(tr("Connect"), this);
    cmdReconnect = new QPushButton(tr("Reconnect"), this);

    // The log and the list look as they do on the operator's console: the
    // same writers, and the list and its icons read from the console's design.
    rtbChat = new platform::RichTextBox(this);
    chatlog::keepAtEnd(rtbChat);
    marker_ = std::make_unique<UnreadMarker>(rtbChat);
    imgIcons = new McImageList(this);
    lstUsers = new McListBox(this);
    const auto design = platform::WindowDesign::load(":/designs/frmMain.design");
    const platform::PropertyBag* icons = design ? design->find("McImageList1") : nullptr;
    const platform::PropertyBag* list = design ? design->find("lstUsers") : nullptr;
    icons ? imgIcons->ReadProperties(*icons) : imgIcons->InitProperties();
    list ? lstUsers->ReadProperties(*list) : lstUsers->InitProperties();
    // A room of a few people fits; bars that can only be disabled are clutter.
    lstUsers->setAutoHideScrollBars(true);
    lstUsers->setImageList(imgIcons);
    lstUsers->setMinimumWidth(150);
    listLook_ = std::make_unique<ListLook>(*lstUsers);

    txtMsg = new QLineEdit(this);
    txtMsg->setMaxLength(1024);
    txtMsg->setPlaceholderText(tr("Write a message and press Enter"));
    // Tab completes names; it moves the focus on only where there is nothing
    // to complete (eventFilter).
    txtMsg->installEventFilter(this);
    cmdSend = new QPushButton(tr("Send"), this);
    chkSend2All = new QCheckBox(tr("Send to &all"), this);
    chkSend2All->setChecked(true);
    chkNotify = new QCheckBox(tr("&Notifications"), this);
    chkNotify->setToolTip(
        tr("A desktop notification for each message that comes while this "
           "window is not active. Messages that name you always notify."));
    chkTimes = new QCheckBox(tr("&Times"), this);
    chkTimes->setToolTip(tr("The time (HH:MM) before each line of the log"));
    chkConnectAtStart = new QCheckBox(tr("Connect at &start"), this);
    chkConnectAtStart->setToolTip(
        tr("Connect to this server by itself when the program starts; on once "
           "a connection has succeeded."));
    lblTo = new QLabel(this);
    lblWarning = new QLabel(this);
    lblWarning->setWordWrap(true);
    lblWarning->hide();
    lblNameWarning = new QLabel(this);
    lblNameWarning->setWordWrap(true);
    lblNameWarning->hide();

    auto* server = new QHBoxLayout;
    server->addWidget(new QLabel(tr("Server"), this));
    server->addWidget(txtHost, 3);
    server->addWidget(cmbLan);
    server->addWidget(txtPort);
    server->addWidget(new QLabel(tr("Name"), this));
    server->addWidget(txtName, 2);
    server->addWidget(cmdConnect);
    server->addWidget(cmdReconnect);

    splitter = new QSplitter(this);
    splitter->addWidget(rtbChat);
    splitter->addWidget(lstUsers);
    splitter->setStretchFactor(0, 1);
    splitter->setSizes({460, 160});

    createHistoryMenu();
    auto* options = new QHBoxLayout;
    options->addWidget(lblTo, 1);
    options->addWidget(cmdHistory);
    options->addWidget(chkNotify);
    options->addWidget(chkTimes);
    options->addWidget(chkConnectAtStart);
    options->addWidget(chkSend2All);

    auto* message = new QGridLayout;
    message->addWidget(txtMsg, 0, 0);
    message->addWidget(cmdSend, 0, 1);
    message->addWidget(lblWarning, 1, 0, 1, 2);
    message->addLayout(options, 2, 0, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(server);
    layout->addWidget(lblNameWarning);
    layout->addWidget(splitter, 1);
    layout->addLayout(message);

    // The keyboard's way round: server fields, the list (arrows move, Enter
    // picks the addressee), the message box, and the options under it.
    setTabOrder(txtHost, txtPort);
    setTabOrder(txtPort, txtName);
    setTabOrder(txtName, cmdConnect);
    setTabOrder(cmdConnect, cmdReconnect);
    setTabOrder(cmdReconnect, lstUsers);
    setTabOrder(lstUsers, txtMsg);
    setTabOrder(txtMsg, cmdSend);
    setTabOrder(cmdSend, chkNotify);
    setTabOrder(chkNotify, chkTimes);
    setTabOrder(chkTimes, chkConnectAtStart);
    setTabOrder(chkConnectAtStart, chkSend2All);
    rtbChat->setFocusPolicy(Qt::ClickFocus);
    // Alt+U goes to the user list from anywhere in the window.
    auto* toList = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_U), this);
    connect(toList, &QShortcut::activated, lstUsers, [this] { lstUsers->setFocus(); });

    connect(cmdConnect, &QPushButton::clicked, this, [this] {
        if (connection.isConnected() || connecting_ || reconnector.waiting()) {
            disconnectFromServer();
        } else {
            connectToServer();
        }
    });
    connect(cmdReconnect, &QPushButton::clicked, this, &ClientWindow::reconnect);
    connect(txtName, &QLineEdit::textChanged, this, [this] {
        checkName();
        updateState();
    });
    connect(txtHost, &QLineEdit::textChanged, this, &ClientWindow::updateState);
    connect(txtMsg, &QLineEdit::returnPressed, this, &ClientWindow::sendMessage);
    // A changed text has to be looked at again before it goes.
    connect(txtMsg, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text == warnedText_) return;
        warnedText_.clear();
        lblWarning->hide();
    });
    connect(cmdSend, &QPushButton::clicked, this, &ClientWindow::sendMessage);
    connect(chkSend2All, &QCheckBox::toggled, this, [this] {
        showAddresseeInList();
        updateState();
    });
    connect(lstUsers, &McListBox::Click, this, &ClientWindow::pickUser);
    connect(lstUsers, &McListBox::KeyDown, this, [this](qint16& keyCode, qint16) {
        if (keyCode == 13) {  // Enter: this one, and on to writing
            pickUser();
            txtMsg->setFocus();
        } else if (keyCode == 27) {  // Escape: back to writing, nothing picked
            txtMsg->setFocus();
        }
    });
}

void ClientWindow::restoreSettings() {
    txtHost->setText(settings_.host());
    txtPort->setValue(settings_.port());
    txtName->setText(settings_.name());
    if (!settings_.geometry().isEmpty()) restoreGeometry(settings_.geometry());
    if (!settings_.splitter().isEmpty()) splitter->restoreState(settings_.splitter());
    chkNotify->setChecked(settings_.notifications());
    chkTimes->setChecked(settings_.timestamps());
    chkConnectAtStart->setChecked(settings_.connectAtStart());
    answeredHost_ = settings_.host();
    // Connected after the values are in, so that reading them writes nothing.
    connect(chkNotify, &QCheckBox::toggled, this,
            [this](bool on) { settings_.setNotifications(on); });
    connect(chkTimes, &QCheckBox::toggled, this, [this](bool on) { settings_.setTimestamps(on); });
    connect(chkConnectAtStart, &QCheckBox::toggled, this,
            [this](bool on) { settings_.setConnectAtStart(on); });
}

void ClientWindow::closeEvent(QCloseEvent* event) {
    settings_.setLayout(saveGeometry(), splitter->saveState());
    // With a tray the client stays, to notify; "Quit" in its menu ends it.
    if (!quitting_ && trayAvailable()) {
        event->ignore();
        return hideToTray();
    }
    QWidget::closeEvent(event);
}

QString ClientWindow::addressee() const {
    if (chkSend2All->isChecked() || addressee_.isEmpty()) return chat::kEveryone;
    return addressee_;
}

void ClientWindow::updateState() {
    const bool up = connection.isConnected();
    // Connected, connecting or waiting to try again: the user can stop it.
    const bool busy = up || connecting_ || reconnector.waiting();
    cmdConnect->setText(busy ? tr("Disconnect") : tr("Connect"));
    cmdConnect->setEnabled(busy || (!txtName->text().trimmed().isEmpty() &&
                                    unsendableCharacters(txtName->text()).isEmpty() &&
                                    !txtHost->text().trimmed().isEmpty()));
    // While waiting to try again, Reconnect tries at once.
    cmdReconnect->setEnabled(!up && !connecting_ && !connection.host().isEmpty());
    tray.setBusy(busy);
    tray.connectAction->setEnabled(cmdConnect->isEnabled());
    txtHost->setEnabled(!busy);
    cmbLan->setEnabled(!busy);
    txtPort->setEnabled(!busy);
    txtName->setEnabled(!busy);
    cmdSend->setEnabled(up);
    const QString to = addressee();
    // The server relays every message to everyone, marked with its addressee:
    // the label must not suggest a private message.
    lblTo->setText(to == chat::kEveryone ? tr("To everyone")
                                         : tr("To %1 (everyone sees it)").arg(to));
}

void ClientWindow::fitToPalette() {
    // Lines already written keep their colours; the next ones take these.
    // The window's own palette: its change reaches the window before the
    // children that inherit it.
    colours_ = LogColours::forPalette(palette());
    listLook_->apply(*lstUsers, palette());
    const QString warning = QStringLiteral("color: %1").arg(fromBgr(colours_.problem).name());
    lblWarning->setStyleSheet(warning);
    lblNameWarning->setStyleSheet(warning);
}

void ClientWindow::updateTitle() {
    setWindowTitle(unread_ > 0 ? QStringLiteral("(%1) %2").arg(unread_).arg(kTitle) : kTitle);
    tray.setUnread(unread_);
}

QString ClientWindow::serverText() const {
    return connection.host() + ':' + QString::number(connection.port());
}

void ClientWindow::beginLogLine() {
    if (chkTimes->isChecked()) logTimestamp(rtbChat, colours_, QTime::currentTime());
}

}  // namespace client
