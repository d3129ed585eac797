// ClientWindow: the log of each server kept on disk, when the user asks for
// it, and its last lines shown again at start.
#include <QAction>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <QWidgetAction>

#include "client/clientlog.h"
#include "client/clientwindow.h"
#include "client/historyfile.h"
#include "platform/richtextbox.h"

namespace client {

void ClientWindow::createHistoryMenu() {
    cmdHistory = new QToolButton(this);
    cmdHistory->setText(tr("&History"));
    cmdHistory->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(cmdHistory);
    actKeepHistory = menu->addAction(tr("Keep the log of each server on disk"));
    actKeepHistory->setCheckable(true);
    actKeepHistory->setToolTip(
        tr("What is said, kept in your data folder as plain text, one file per server"));

    auto* linesRow = new QWidget(menu);
    auto* linesLayout = new QHBoxLayout(linesRow);
    linesLayout->setContentsMargins(8, 2, 8, 2);
    linesLayout->addWidget(new QLabel(tr("Lines shown at start"), linesRow));
    spnHistoryLines = new QSpinBox(linesRow);
    spnHistoryLines->setRange(0, ClientSettings::kMaxHistoryLines);
    linesLayout->addWidget(spnHistoryLines);
    auto* lines = new QWidgetAction(menu);
    lines->setDefaultWidget(linesRow);
    menu->addAction(lines);

    menu->addSeparator();
    actForgetHistory = menu->addAction(tr("Forget this server's log"));
    cmdHistory->setMenu(menu);

    actKeepHistory->setChecked(settings_.historyEnabled());
    spnHistoryLines->setValue(settings_.historyLines());
    if (settings_.historyEnabled()) keepHistory(true);
    connect(actKeepHistory, &QAction::toggled, this, [this](bool on) {
        settings_.setHistoryEnabled(on);
        keepHistory(on);
    });
    connect(spnHistoryLines, &QSpinBox::valueChanged, this,
            [this](int value) { settings_.setHistoryLines(value); });
    connect(actForgetHistory, &QAction::triggered, this, [this] {
        // Forgotten also when it is not kept now: it was, before.
        if (history_) return history_->forget();
        History once;
        once.setPath(
            historyPath(connection.host().isEmpty() ? settings_.host() : connection.host(),
                        connection.host().isEmpty() ? settings_.port() : connection.port()));
        once.forget();
    });
}

void ClientWindow::keepHistory(bool on) {
    if (!on) {
        history_.reset();  // hands over what it collected, then goes
        return;
    }
    if (history_) return;
    history_ = std::make_unique<History>();
    // The server of the last attempt, or the one the fields were filled from.
    if (!connection.host().isEmpty()) {
        history_->setPath(historyPath(connection.host(), connection.port()));
    } else {
        history_->setPath(historyPath(settings_.host(), settings_.port()));
    }
}

void ClientWindow::showHistory() {
    if (!history_) return;
    const QStringList lines = lastHistoryLines(history_->path(), settings_.historyLines());
    if (lines.isEmpty()) return;
    for (const QString& line : lines) chatlog::LogSystemLine(rtbChat, colours_.left, line);
    chatlog::LogSystemLine(rtbChat, colours_.marker,
                           tr("---------- said before, from the history ----------"));
}

void ClientWindow::remember(const QString& line) {
    if (!history_) return;
    // The date too: a file read later, or shown again, spans many days.
    history_->record(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm ")) +
                     line);
}

}  // namespace client
