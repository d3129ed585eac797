// The user list: what a newcomer is told, and which names the console lists.
#include "server/chatserver.h"
#include "server/protocol.h"

namespace server {

QString ChatServer::BuildUserList() const {
    // Every join builds the whole list: size it once instead of growing it
    // name by name, which a join storm would pay for quadratically.
    const auto listed = [](const ClientRecord& r) {
        return !r.RemoteIP.isEmpty() && !r.Name.isEmpty();
    };
    qsizetype length = serverName_.size();
    for (int i = 0; i <= Clients.UpperBound() && !Clients.empty(); ++i) {
        if (listed(Clients[i])) length += 2 + Clients[i].Name.size();
    }
    QString list;
    list.reserve(length);
    list += serverName_;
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

void ChatServer::addUserToList(const QString& name) {
    ++listed_[name.toLower()];
    console_->UserJoined(name);
}

void ChatServer::RemoveUserFromList(const QString& name) {
    const auto it = listed_.find(name.toLower());
    if (it == listed_.end()) return;
    Q_ASSERT(*it > 0);
    if (--*it == 0) listed_.erase(it);
    console_->UserLeft(name);
}

void ChatServer::resetUserList() {
    listed_.clear();
    listed_.insert(serverName_.toLower(), 1);
}

}  // namespace server
