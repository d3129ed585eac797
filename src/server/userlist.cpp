// The user list: what a newcomer is told, and the console's list of users.
#include "server/chatserver.h"
#include "server/protocol.h"

namespace server {

QString ChatServer::BuildUserList() const {
    QString list = console_->ServerName();
    for (int i = 0; i <= Clients.UpperBound() && !Clients.empty(); ++i) {
        const ClientRecord& r = Clients[i];
        if (!r.RemoteIP.isEmpty() && !r.Name.isEmpty()) list += "\r\n" + r.Name;
    }
    return list;
}

void ChatServer::SendUserList(int index) {
    if (sck_->State(index) != platform::SocketControl::Connected) return;
    sendTo(index, BuildMessage("LST", {BuildUserList()}));
}

void ChatServer::RemoveUserFromList(const QString& name) {
    const int index = console_->FindUser(name);
    if (index >= 0) console_->Remove(index);
}

}  // namespace server
