// ClientWindow: the tray icon, hiding into it when the window closes, and
// showing the window at the message a clicked notification was about.
#include <QAction>
#include <QCloseEvent>
#include <QPushButton>

#include "client/clientlog.h"
#include "client/clientwindow.h"
#include "platform/richtextbox.h"

namespace client {

void ClientWindow::wireTray() {
    connect(tray.showAction, &QAction::triggered, this, &ClientWindow::showFromTray);
    connect(tray.connectAction, &QAction::triggered, cmdConnect, &QPushButton::click);
    connect(tray.quitAction, &QAction::triggered, this, &ClientWindow::quitFromTray);
    if (trayAvailable()) tray.icon().show();
}

void ClientWindow::showFromTray() {
    showNormal();
    raise();
    activateWindow();
}

void ClientWindow::hideToTray() {
    if (!tray.icon().isVisible()) tray.icon().show();
    hide();
    if (settings_.toldAboutTray()) return;
    // Said once, in the log for later and in a balloon for now.
    settings_.setToldAboutTray();
    const QString line =
        tr("Parlomine Client keeps running in the tray, to tell you of new messages. "
           "Its icon shows the window again; \"Quit\" in its menu ends it.");
    beginLogLine();
    chatlog::LogSystemLine(rtbChat, colours_.left, "> " + line);
    tray.icon().showMessage(QStringLiteral("Parlomine Client"), line);
}

void ClientWindow::quitFromTray() {
    quitting_ = true;
    close();
    emit quitRequested();
}

void ClientWindow::showNotified(quint64 tag) {
    showFromTray();
    for (const auto& [notifiedTag, line] : notified_) {
        if (notifiedTag != tag) continue;
        // Gone when the log has dropped it since: then the window is all.
        if (line.isNull()) return;
        rtbChat->flush();
        rtbChat->setTextCursor(line);
        rtbChat->centerCursor();
        return;
    }
}

}  // namespace client
