// The operator's messages: the message box, Enter and the Send button.
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "chat/protocol.h"
#include "console/frmmain.h"
#include "listcontrol/items/mclistbox.h"

namespace console {

void frmMain::SendOperatorMessage() {
    // The broadcast queues the text for every client and returns: no other
    // handler runs meanwhile, so each text goes out once and the box is
    // emptied before the next key is handled.
    const QString text = txtMsg->text();
    if (text.trimmed().isEmpty()) return;
    const QString addressee =
        chkSend2All->checkState() != Qt::Unchecked ? QString(chat::kEveryone) : lstUsers->Text();
    chat.server.sendServerMessage(text, addressee);
    txtMsg->clear();
    txtMsg->setFocus();  // may not take while minimised: nothing to do then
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

}  // namespace console
