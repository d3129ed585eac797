// The user list a newcomer is told.
#include "server/chatserver.h"

namespace server {

void ChatServer::SendUserList(int index) {
    if (sck_->State(index) != platform::SocketControl::Connected) return;
    // The room keeps the message's bytes: a join storm sends a list as long
    // as the room per join, and encoding every name again for each took over
    // a tenth of the server's time in the storm. The output queue shares them.
    const QByteArray& list = room_.ListMessage();
    sck_->SendData(index, list);
    sck_->SetOutputAllowance(index, list.size());
}

}  // namespace server
