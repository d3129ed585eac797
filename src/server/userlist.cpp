// The user list: what a newcomer is told, and the console's list of users.
#include "server/chatserver.h"
#include "server/protocol.h"

namespace server {

QString ChatServer::BuildUserList() const {
    // Every join builds the whole list: size it once instead of growing it
    // name by name, which a join storm would pay for quadratically.
    const auto listed = [](const ClientRecord& r) {
        return !r.RemoteIP.isEmpty() && !r.Name.isEmpty();
    };
    const QString server = console_->ServerName();
    qsizetype length = server.size();
    for (int i = 0; i <= Clients.UpperBound() && !Clients.empty(); ++i) {
        if (listed(Clients[i])) length += 2 + Clients[i].Name.size();
    }
    QString list;
    list.reserve(length);
    list += server;
    for (int i = 0; i <= Clients.UpperBound() && !Clients.empty(); ++i) {
        if (!listed(Clients[i])) continue;
        list += QLatin1String("\r\n");
        list += Clients[i].Name;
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
