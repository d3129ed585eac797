// ClientWindow: messages going out and coming in, name completion, and
// getting the attention of a user who is not looking.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "chat/protocol.h"
#include "chat/usernames.h"
#include "client/clientlog.h"
#include "client/clientwindow.h"
#include "client/notifier.h"
#include "client/wiretext.h"
#include "platform/richtextbox.h"

namespace client {

void ClientWindow::sendMessage() {
    const QString text = txtMsg->text();
    if (!connection.isConnected() || ChatConnection::withoutFraming(text).isEmpty()) return;
    // Characters the wire cannot carry arrive as "?": say which, and send
    // only when the user sends the same text again.
    const QStringList lost = unsendableCharacters(ChatConnection::withoutFraming(text));
    if (!lost.isEmpty() && text != warnedText_) {
        warnedText_ = text;
        lblWarning->setText(
            tr("The server's text cannot carry %1: %2 would arrive as "
               "\"?\". Send again to send it so, or change it.")
                .arg(lost.size() == 1 ? tr("this character") : tr("these characters"),
                     "\"" + lost.join("\", \"") + "\""));
        lblWarning->show();
        return;
    }
    if (connection.sendMessage(forWire(text), addressee())) {
        echoes_.sent(asReceived(text));
        txtMsg->clear();
    }
}

void ClientWindow::showMessage(const QString& sender, const QString& text, const QString& to) {
    const QString me = connection.name();
    Arrival arrival;
    arrival.own = echoes_.takeEcho(sender, me, text);
    arrival.windowActive = isActiveWindow();
    arrival.forMe = chat::sameName(to, me) || mentions(text, me);
    arrival.notificationsOn = chkNotify->isChecked();
    const Response response = respond(arrival);

    if (response.countUnread) {
        // Where the user stopped reading: above the first message of the spell.
        if (!markerShown_) marker_->place(colours_);
        markerShown_ = true;
        ++unread_;
        updateTitle();
    }
    const QString shown = to == chat::kEveryone ? text : tr("(to %1) %2").arg(to, text);
    const int before = rtbChat->textLength();
    beginLogLine();
    if (response.highlight) {
        logMention(rtbChat, colours_, serverName_, sender, shown);
    } else {
        logChat(rtbChat, colours_, serverName_, sender, shown);
    }
    remember(sender + ": " + shown);
    if (response.notify) {
        notifyOfLastLine(to == chat::kEveryone ? sender : tr("%1 (to %2)").arg(sender, to), text,
                         response.urgent, rtbChat->textLength() - before);
        alert(this);
    }
}

void ClientWindow::notifyOfLastLine(const QString& title, const QString& text, bool urgent,
                                    int length) {
    // Into the document now, so that a cursor can stand at the line's start.
    rtbChat->flush();
    QTextCursor line(rtbChat->document());
    line.setPosition(std::max(0, rtbChat->textLength() - length));
    const quint64 tag = nextTag_++;
    notified_.emplace_back(tag, line);
    // As many as the desktop notifier remembers clicks for.
    while (notified_.size() > size_t(DesktopNotifier::kRememberedClicks)) notified_.pop_front();
    notifier().notify(title, text, urgent, tag);
}

void ClientWindow::changeEvent(QEvent* event) {
    // The desktop's theme changed (light to dark, say): so do the colours.
    if (event->type() == QEvent::PaletteChange) fitToPalette();
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // The user is looking again: all read, and the next spell away gets
        // its own marker.
        unread_ = 0;
        markerShown_ = false;
        updateTitle();
    }
    QWidget::changeEvent(event);
}

bool ClientWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtMsg && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) return completeName();
    }
    return QWidget::eventFilter(watched, event);
}

bool ClientWindow::completeName() {
    QStringList others;
    for (const QString& name : users_)
        if (!chat::sameName(name, connection.name())) others << name;
    const auto result = completer_.complete(txtMsg->text(), txtMsg->cursorPosition(), others);
    if (!result) return false;
    txtMsg->setText(result->text);
    txtMsg->setCursorPosition(result->cursor);
    return true;
}

void ClientWindow::setNotifier(Notifier* notifier) {
    notifier_ = notifier;
    if (notifier_) notifier_->setClickHandler([this](quint64 tag) { showNotified(tag); });
}

Notifier& ClientWindow::notifier() {
    if (notifier_) return *notifier_;
    // Made at the first notification: a client never notified never touches
    // the session bus.
    if (!desktopNotifier_) {
        desktopNotifier_ = std::make_unique<DesktopNotifier>();
        desktopNotifier_->setTray(&tray.icon());
        desktopNotifier_->setClickHandler([this](quint64 tag) { showNotified(tag); });
    }
    return *desktopNotifier_;
}

}  // namespace client
