#include "client/clientwindow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include "console/chatlog.h"
#include "console/usernames.h"
#include "imagestrip/mcimagelist.h"
#include "listcontrol/items/mclistbox.h"
#include "platform/richtextbox.h"
#include "platform/windowdesign.h"

namespace client {

namespace {

const QString kAll = QStringLiteral("&All");

}  // namespace

ClientWindow::ClientWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle("Parlomine Client");
    resize(640, 460);
    createControls();
    wireConnection();
    updateState();
}

void ClientWindow::createControls() {
    txtHost = new QLineEdit("127.0.0.1", this);
    txtHost->setPlaceholderText("host name or address");
    txtPort = new QSpinBox(this);
    txtPort->setRange(1, 65535);
    txtPort->setValue(6677);
    txtName = new QLineEdit(qEnvironmentVariable("USER"), this);
    txtName->setPlaceholderText("your name");
    txtName->setMaxLength(64);
    cmdConnect = new QPushButton("Connect", this);
    cmdReconnect = new QPushButton("Reconnect", this);

    // The log and the list look as they do on the operator's console: the
    // same writers, and the list and its icons read from the console's design.
    rtbChat = new platform::RichTextBox(this);
    KeepAtEnd(rtbChat);
    imgIcons = new McImageList(this);
    lstUsers = new McListBox(this);
    const auto design = platform::WindowDesign::load(":/designs/frmMain.design");
    const platform::PropertyBag* icons = design ? design->find("McImageList1") : nullptr;
    const platform::PropertyBag* list = design ? design->find("lstUsers") : nullptr;
    icons ? imgIcons->ReadProperties(*icons) : imgIcons->InitProperties();
    list ? lstUsers->ReadProperties(*list) : lstUsers->InitProperties();
    lstUsers->setImageList(imgIcons);
    lstUsers->setMinimumWidth(150);

    txtMsg = new QLineEdit(this);
    txtMsg->setMaxLength(1024);
    txtMsg->setPlaceholderText("Write a message and press Enter");
    cmdSend = new QPushButton("Send", this);
    chkSend2All = new QCheckBox("Send to all", this);
    chkSend2All->setChecked(true);
    lblTo = new QLabel(this);

    auto* server = new QHBoxLayout;
    server->addWidget(new QLabel("Server", this));
    server->addWidget(txtHost, 3);
    server->addWidget(txtPort);
    server->addWidget(new QLabel("Name", this));
    server->addWidget(txtName, 2);
    server->addWidget(cmdConnect);
    server->addWidget(cmdReconnect);

    auto* split = new QSplitter(this);
    split->addWidget(rtbChat);
    split->addWidget(lstUsers);
    split->setStretchFactor(0, 1);
    split->setSizes({460, 160});

    auto* message = new QGridLayout;
    message->addWidget(txtMsg, 0, 0);
    message->addWidget(cmdSend, 0, 1);
    message->addWidget(lblTo, 1, 0);
    message->addWidget(chkSend2All, 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(server);
    layout->addWidget(split, 1);
    layout->addLayout(message);

    connect(cmdConnect, &QPushButton::clicked, this, [this] {
        if (connection.isConnected() || connecting_) {
            // Also gives up an attempt still waiting for its answer.
            connecting_ = false;
            connection.disconnectFromServer();
        } else {
            connectToServer();
        }
        updateState();
    });
    connect(cmdReconnect, &QPushButton::clicked, this, &ClientWindow::reconnect);
    connect(txtName, &QLineEdit::textChanged, this, &ClientWindow::updateState);
    connect(txtHost, &QLineEdit::textChanged, this, &ClientWindow::updateState);
    connect(txtMsg, &QLineEdit::returnPressed, this, &ClientWindow::sendMessage);
    connect(cmdSend, &QPushButton::clicked, this, &ClientWindow::sendMessage);
    connect(chkSend2All, &QCheckBox::toggled, this, &ClientWindow::updateState);
    connect(lstUsers, &McListBox::Click, this, &ClientWindow::userClicked);
}

void ClientWindow::wireConnection() {
    connect(&connection, &ChatConnection::connected, this, [this] {
        connecting_ = false;
        LogSystemLine(rtbChat, kLogGreen,
                      "> Connected to " + serverText() + " as " + connection.name() + ".");
        updateState();
        txtMsg->setFocus();
    });
    connect(&connection, &ChatConnection::connectFailed, this, [this](const QString& reason) {
        connecting_ = false;
        LogSystemLine(rtbChat, kLogMaroon,
                      "> Cannot connect to " + serverText() + ": " + reason + ".");
        updateState();
    });
    connect(&connection, &ChatConnection::connectionLost, this, [this](const QString& reason) {
        connecting_ = false;
        // The list showed who was there; nobody is known to be there now.
        lstUsers->Clear();
        if (reason.isEmpty()) {
            LogSystemLine(rtbChat, kLogGrey, "> Disconnected from " + serverText() + ".");
        } else {
            LogSystemLine(rtbChat, kLogMaroon,
                          "> The connection to " + serverText() + " was lost: " + reason + ".");
        }
        updateState();
    });
    connect(&connection, &ChatConnection::userListReceived, this, &ClientWindow::showUsers);
    connect(&connection, &ChatConnection::userEntered, this, [this](const QString& name) {
        LogPresenceLine(rtbChat, serverName_, name, true);
        addUser(name, 0);
    });
    connect(&connection, &ChatConnection::userLeft, this, [this](const QString& name) {
        // A connection that never joined leaves with an empty name: nobody to
        // announce, no entry to remove.
        if (name.isEmpty()) return;
        LogPresenceLine(rtbChat, serverName_, name, false);
        removeUser(name);
    });
    connect(&connection, &ChatConnection::chatMessage, this,
            [this](const QString& sender, const QString& text, const QString& to) {
                LogChatLine(rtbChat, serverName_, sender,
                            to == kAll ? text : "(to " + to + ") " + text);
            });
}

void ClientWindow::connectToServer() {
    const QString name = ChatConnection::withoutFraming(txtName->text().trimmed());
    const QString host = txtHost->text().trimmed();
    if (name.isEmpty() || host.isEmpty()) return;
    connecting_ = true;
    connection.connectToServer(host, quint16(txtPort->value()), name);
    updateState();
}

void ClientWindow::reconnect() {
    if (connection.host().isEmpty()) return connectToServer();
    connecting_ = true;
    connection.connectToServer(connection.host(), connection.port(), connection.name());
    updateState();
}

QString ClientWindow::addressee() const {
    if (chkSend2All->isChecked() || lstUsers->ListIndex() < 0) return kAll;
    return lstUsers->Text();
}

void ClientWindow::sendMessage() {
    if (connection.sendMessage(txtMsg->text(), addressee())) txtMsg->clear();
}

void ClientWindow::showUsers(const QStringList& names) {
    lstUsers->Clear();
    // The server's own name comes first; the log shows it in navy.
    if (!names.isEmpty()) serverName_ = names.first();
    for (int i = 0; i < names.size(); ++i) addUser(names[i], i == 0 ? 1 : 0);
}

void ClientWindow::addUser(const QString& name, int icon) {
    lstUsers->AddItem(listText(name), -1, icon);
}

void ClientWindow::removeUser(const QString& name) {
    const QString text = listText(name);
    for (int i = 0; i < lstUsers->ListCount(); ++i) {
        if (lstUsers->List(i) == text) return lstUsers->Remove(i);
    }
}

void ClientWindow::userClicked() {
    if (lstUsers->ListIndex() < 0) return;
    chkSend2All->setChecked(false);
    updateState();
}

void ClientWindow::updateState() {
    const bool up = connection.isConnected();
    cmdConnect->setText(up || connecting_ ? "Disconnect" : "Connect");
    cmdConnect->setEnabled(
        up || connecting_ ||
        (!txtName->text().trimmed().isEmpty() && !txtHost->text().trimmed().isEmpty()));
    cmdReconnect->setEnabled(!up && !connecting_ && !connection.host().isEmpty());
    txtHost->setEnabled(!up && !connecting_);
    txtPort->setEnabled(!up && !connecting_);
    txtName->setEnabled(!up && !connecting_);
    cmdSend->setEnabled(up);
    const QString to = addressee();
    lblTo->setText(to == kAll ? QStringLiteral("To everyone") : "To " + to);
}

QString ClientWindow::serverText() const {
    return connection.host() + ':' + QString::number(connection.port());
}

}  // namespace client
