// The user list: what a newcomer is told, and which names the console lists.
#include "server/chatserver.h"
#include "server/protocol.h"

namespace server {

QString ChatServer::BuildUserList() const {
    // The text of what SendUserList sends; sized once rather than grown name
    // by name, since the room may be large.
    qsizetype length = serverName_.size();
    Clients.ForEachListed([&](int, const ClientRecord& r) { length += 2 + r.Name.size(); });
    QString list;
    list.reserve(length);
    list += serverName_;
    Clients.ForEachListed([&](int, const ClientRecord& r) {
        list += QLatin1String("\r\n");
        list += r.Name;
    });
    return list;
}

void ChatServer::SendUserList(int index) {
    if (sck_->State(index) != platform::SocketControl::Connected) return;
    // The table keeps the message's bytes: a join storm sends a list as long
    // as the room per join, and encoding every name again for each took over
    // a tenth of the server's time in the storm. The output queue shares them.
    const QByteArray& list = Clients.ListMessage();
    sck_->SetOutputAllowance(list.size());
    sck_->SendData(index, list);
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
