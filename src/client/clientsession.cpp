// ClientWindow: connecting, trying again after a failure, and who is present.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "chat/usernames.h"
#include "client/clientlog.h"
#include "client/clientwindow.h"
#include "client/historyfile.h"
#include "client/wiretext.h"
#include "listcontrol/items/mclistbox.h"
#include "platform/richtextbox.h"

namespace client {

namespace {

QString waitText(int ms) {
    const int seconds = (ms + 999) / 1000;
    return seconds == 1 ? ClientWindow::tr("1 second")
                        : ClientWindow::tr("%1 seconds").arg(seconds);
}

}  // namespace

void ClientWindow::wireConnection() {
    connect(&connection, &ChatConnection::connected, this, [this] {
        connecting_ = false;
        // Only a server that answered is worth coming back to next time.
        settings_.setServer(connection.host(), connection.port(), connection.name());
        settings_.turnOnConnectAtStart();
        chkConnectAtStart->setChecked(settings_.connectAtStart());
        answeredHost_ = connection.host();
        notFound_ = 0;
        beginLogLine();
        chatlog::LogSystemLine(rtbChat, colours_.joined,
                               tr("> Connected to %1 as %2.").arg(serverText(), connection.name()));
        updateState();
        txtMsg->setFocus();
    });
    connect(&connection, &ChatConnection::connectFailed, this,
            [this](const QString& reason, bool hostNotFound) {
                connecting_ = false;
                const QString line = tr("> Cannot connect to %1: %2.").arg(serverText(), reason);
                // A name that was never found is most likely mistyped: trying it for
                // good would only fill the log. A host that answered before is
                // tried on, since then it is the network that is missing.
                notFound_ = hostNotFound && connection.host() != answeredHost_ ? notFound_ + 1 : 0;
                if (wantConnected_ && notFound_ >= kHostNotFoundTries) {
                    return stopTrying(line + ' ' +
                                      tr("Stopped after %1 attempts: check the "
                                         "server's name or address.")
                                          .arg(notFound_));
                }
                if (wantConnected_) return retryLater(line);
                beginLogLine();
                chatlog::LogSystemLine(rtbChat, colours_.problem, line);
                updateState();
            });
    connect(&connection, &ChatConnection::connectionLost, this, [this](const QString& reason) {
        connecting_ = false;
        // The list showed who was there; nobody is known to be there now.
        users_.clear();
        lstUsers->Clear();
        if (reason.isEmpty()) {
            beginLogLine();
            chatlog::LogSystemLine(rtbChat, colours_.left,
                                   tr("> Disconnected from %1.").arg(serverText()));
            return updateState();
        }
        const QString line = tr("> The connection to %1 was lost: %2.").arg(serverText(), reason);
        if (wantConnected_) return retryLater(line);
        beginLogLine();
        chatlog::LogSystemLine(rtbChat, colours_.problem, line);
        updateState();
    });
    connect(&reconnector, &Reconnector::attempt, this,
            [this] { attempt(connection.host(), connection.port(), connection.name()); });

    connect(&connection, &ChatConnection::userListReceived, this, [this](const QStringList& names) {
        // In the room again: the next loss starts its waits from the shortest.
        // Not at connecting: a server that takes connections and drops them
        // at once would otherwise be tried every second for good.
        reconnector.reset();
        showUsers(names);
    });
    connect(&connection, &ChatConnection::userEntered, this, [this](const QString& name) {
        beginLogLine();
        logPresence(rtbChat, colours_, serverName_, name, true);
        remember(name + ' ' + joinedText());
        addUser(name, 0);
        showAddresseeInList();
    });
    connect(&connection, &ChatConnection::userLeft, this, [this](const QString& name) {
        // A connection that never joined leaves with an empty name: nobody to
        // announce, no entry to remove.
        if (name.isEmpty()) return;
        beginLogLine();
        logPresence(rtbChat, colours_, serverName_, name, false);
        remember(name + ' ' + leftText());
        removeUser(name);
        if (!addressee_.isEmpty() && !users_.contains(addressee_)) {
            addressEveryone(tr("%1 has left: messages go to everyone again.").arg(addressee_));
        }
        showAddresseeInList();
    });
    connect(&connection, &ChatConnection::chatMessage, this, &ClientWindow::showMessage);
}

void ClientWindow::start(StartConnect how) {
    if (how == StartConnect::Always ||
        (how == StartConnect::AsRemembered && chkConnectAtStart->isChecked())) {
        connectToServer();
    }
}

void ClientWindow::connectToServer() {
    // The name field says why a name with characters the wire cannot carry
    // is refused (checkName); the server would list it with "?" for them.
    if (!checkName()) return;
    // Joined as the server will list it, so that the client finds itself,
    // and messages that name it, under that name.
    const QString name = nameAsListed(ChatConnection::withoutFraming(txtName->text().trimmed()));
    const QString host = txtHost->text().trimmed();
    if (name.trimmed().isEmpty() || host.isEmpty()) return;
    wantConnected_ = true;
    notFound_ = 0;
    reconnector.stop();
    reconnector.reset();
    attempt(host, quint16(txtPort->value()), name);
}

bool ClientWindow::checkName() {
    const QStringList lost = unsendableCharacters(txtName->text());
    if (lost.isEmpty()) {
        lblNameWarning->hide();
        return true;
    }
    lblNameWarning->setText(
        tr("A name cannot hold %1: %2. The server's text has no such "
           "characters, and others would see \"?\" in their place.")
            .arg(lost.size() == 1 ? tr("this character") : tr("these characters"),
                 "\"" + lost.join("\", \"") + "\""));
    lblNameWarning->show();
    return false;
}

void ClientWindow::reconnect() {
    if (connection.host().isEmpty()) return connectToServer();
    wantConnected_ = true;
    notFound_ = 0;
    reconnector.stop();
    attempt(connection.host(), connection.port(), connection.name());
}

void ClientWindow::disconnectFromServer() {
    // Not connected yet: an attempt underway or a wait for the next.
    const bool trying = connecting_ || reconnector.waiting();
    wantConnected_ = false;
    connecting_ = false;
    reconnector.stop();
    if (trying) {
        beginLogLine();
        chatlog::LogSystemLine(rtbChat, colours_.left,
                               tr("> Stopped trying to reach %1.").arg(serverText()));
    }
    connection.disconnectFromServer();
    updateState();
}

void ClientWindow::attempt(const QString& host, quint16 port, const QString& name) {
    connecting_ = true;
    if (history_) history_->setPath(historyPath(host, port));
    echoes_.clear();
    connection.connectToServer(host, port, name);
    updateState();
}

void ClientWindow::retryLater(const QString& line) {
    const int delay = reconnector.schedule();
    beginLogLine();
    chatlog::LogSystemLine(rtbChat, colours_.problem,
                           line + ' ' + tr("Trying again in %1.").arg(waitText(delay)));
    updateState();
}

void ClientWindow::stopTrying(const QString& line) {
    wantConnected_ = false;
    reconnector.stop();
    beginLogLine();
    chatlog::LogSystemLine(rtbChat, colours_.problem, line);
    updateState();
}

void ClientWindow::showUsers(const QStringList& names) {
    users_.clear();
    lstUsers->Clear();
    // The server's own name comes first; the log shows it in navy.
    if (!names.isEmpty()) serverName_ = names.first();
    for (int i = 0; i < names.size(); ++i) addUser(names[i], i == 0 ? 1 : 0);
    // Back after a lost connection, the addressee may have gone meanwhile.
    if (!addressee_.isEmpty() && !users_.contains(addressee_)) {
        addressEveryone(tr("%1 is no longer here: messages go to everyone again.").arg(addressee_));
    }
    showAddresseeInList();
}

void ClientWindow::addUser(const QString& name, int icon) {
    users_ << name;
    lstUsers->AddItem(chat::listText(name), -1, icon);
}

void ClientWindow::removeUser(const QString& name) {
    // The server announces a leave with the name as it was joined; the list
    // finds it as the console's does, without regard to case.
    for (qsizetype i = 0; i < users_.size(); ++i) {
        if (chat::sameName(users_[i], name)) {
            users_.removeAt(i);
            break;
        }
    }
    const QString text = chat::listText(name);
    for (int i = 0; i < lstUsers->ListCount(); ++i) {
        if (chat::sameName(lstUsers->listView(i), text)) return lstUsers->Remove(i);
    }
}

void ClientWindow::pickUser() {
    const int row = lstUsers->ListIndex();
    if (row < 0) return;
    // The name, not the row: rows move when the list sorts itself again.
    const QString text = lstUsers->List(row);
    for (const QString& name : users_) {
        if (chat::listText(name) == text) {
            addressee_ = name;
            break;
        }
    }
    chkSend2All->setChecked(false);
    updateState();
}

void ClientWindow::addressEveryone(const QString& why) {
    addressee_.clear();
    // Already writing to everyone: nothing changes that needs saying.
    if (chkSend2All->isChecked()) return;
    chkSend2All->setChecked(true);
    beginLogLine();
    chatlog::LogSystemLine(rtbChat, colours_.problem, "> " + why);
    updateState();
}

void ClientWindow::showAddresseeInList() {
    // Also while "Send to all" is ticked: unticking it addresses the one
    // picked before, and the highlight must show who that is.
    if (addressee_.isEmpty()) return;
    // Sorting now rather than at the list's deferred refresh, so that the row
    // found is the one the addressee keeps.
    lstUsers->Refresh();
    const QString text = chat::listText(addressee_);
    for (int i = 0; i < lstUsers->ListCount(); ++i) {
        if (lstUsers->List(i) == text) {
            if (lstUsers->ListIndex() != i) lstUsers->setListIndex(i);
            return;
        }
    }
}

}  // namespace client
