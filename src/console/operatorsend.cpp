// The operator's messages: the message box, Enter and the Send button.
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "console/frmmain.h"
#include "listcontrol/items/mclistbox.h"

void frmMain::SendOperatorMessage() {
    // The broadcast lets events run, and a further click or Enter could come
    // in before the box is emptied; it would send the same text again. It is
    // refused, and what the box holds then stays there (below).
    if (sending_) return;
    const QString text = txtMsg->text();
    if (text.trimmed().isEmpty()) return;
    sending_ = true;
    const QString addressee =
        chkSend2All->checkState() != Qt::Unchecked ? QStringLiteral("&All") : lstUsers->Text();
    chat.server.SendServerMessage(text, addressee);
    // The operator may have typed on during the broadcast, and been refused
    // an Enter: only the text that went out leaves the box.
    if (txtMsg->text() == text) txtMsg->clear();
    txtMsg->setFocus();  // may not take while minimised: nothing to do then
    sending_ = false;
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtMsg && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            SendOperatorMessage();
            return true;  // swallowed: Enter inserts nothing
        }
    }
    return QWidget::eventFilter(watched, event);
}
