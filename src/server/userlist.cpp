// The user list: what a newcomer is told, and which names the console lists.
#include <algorithm>

#include "platform/textcodec.h"
#include "server/chatserver.h"
#include "server/protocol.h"

namespace server {

namespace {

// Calls `add(name, first)` with the server's name, then with the name of
// every joined connection, in the order of the list.
template <class Add>
void forEachListedName(const QString& server, const ClientTable& clients, Add add) {
    add(server, true);
    for (int i = 0; i <= clients.UpperBound() && !clients.empty(); ++i) {
        if (!clients[i].RemoteIP.isEmpty() && !clients[i].Name.isEmpty()) {
            add(clients[i].Name, false);
        }
    }
}

}  // namespace

QString ChatServer::BuildUserList() const {
    // Every join builds the whole list: size it once instead of growing it
    // name by name, which a join storm would pay for quadratically.
    qsizetype length = 0;
    forEachListedName(serverName_, Clients,
                      [&](const QString& name, bool) { length += 2 + name.size(); });
    QString list;
    list.reserve(length);
    forEachListedName(serverName_, Clients, [&](const QString& name, bool first) {
        if (!first) list += QLatin1String("\r\n");
        list += name;
    });
    return list;
}

void ChatServer::SendUserList(int index) {
    if (sck_->State(index) != platform::SocketControl::Connected) return;
    // The bytes of BuildMessage("LST", {BuildUserList()}), written straight
    // into one buffer of their exact size: a join storm sends one list as
    // long as the room per join, and building the text, then the message,
    // then its bytes took over a quarter of the server's time in the storm.
    qsizetype length = 0;
    forEachListedName(serverName_, Clients, [&](const QString& name, bool first) {
        length += (first ? 0 : 2) + name.size();
    });
    QByteArray bytes(4 + length + 1, Qt::Uninitialized);
    char* out = std::copy_n("LST\x02", 4, bytes.data());
    forEachListedName(serverName_, Clients, [&](const QString& name, bool first) {
        if (!first) out = std::copy_n("\r\n", 2, out);
        out = platform::encodeAnsiInto(out, name);
    });
    *out = char(MessageTerminator.unicode());
    sck_->SendData(index, bytes);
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
