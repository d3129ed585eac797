// The user list a newcomer is told.
#include "server/chatserver.h"

namespace server {

QString ChatServer::BuildUserList() const {
    QString list = ServerName() + chat::kUserListSeparator;
    for (int i = 0; i <= ClientsUpperBound(); ++i) {
        const QString& name = room_.nameOf(i);
        if (!name.isEmpty() && !sck_->RemoteHostIP(i).isEmpty())
            list += name + chat::kUserListSeparator;
    }
    list.chop(2);
    return list;
}

void ChatServer::SendUserList(int index) {
    if (sck_->State(index) != platform::SocketControl::Connected) return;
    // The room keeps the message's bytes, BuildUserList's text encoded and
    // changed in place as people come and go: a join storm sends a list as long
    // as the room per join, and encoding every name again for each took over
    // a tenth of the server's time in the storm. The output queue shares them.
    const QByteArray& list = room_.listMessage();
    sck_->SendData(index, list);
    sck_->setOutputAllowance(index, list.size());
}

}  // namespace server
