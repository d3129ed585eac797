#include "chat/userlistmessage.h"

#include <algorithm>

#include "chat/protocol.h"
#include "platform/textcodec.h"

namespace chatcore {

namespace {

constexpr char kHead[] = "LST\x02";
constexpr qsizetype kHeadSize = sizeof kHead - 1;

}  // namespace

void UserListMessage::Restart(qsizetype more) {
    QByteArray bytes;
    bytes.reserve(kHeadSize + serverName_.size() + more + 1);
    bytes.resize(kHeadSize + serverName_.size() + 1);
    char* out = std::copy_n(kHead, kHeadSize, bytes.data());
    out = platform::encodeAnsiInto(out, serverName_);
    *out = MessageTerminatorByte;
    bytes_ = std::move(bytes);
    last_ = 0;
}

void UserListMessage::Add(int index, QStringView name) {
    if (IsStale()) return;  // built afresh, this name included, when next needed
    if (index <= last_) {
        Invalidate();
        return;
    }
    last_ = index;
    // The name goes where the terminator was, and the terminator after it.
    const qsizetype at = bytes_.size() - 1;
    resizeOwned(bytes_.size() + 2 + name.size());
    char* out = std::copy_n("\r\n", 2, bytes_.data() + at);
    out = platform::encodeAnsiInto(out, name);
    *out = MessageTerminatorByte;
}

void UserListMessage::resizeOwned(qsizetype size) {
    // The output queue of a newcomer that has not been written out yet may
    // still hold the previous message: then these bytes are copied first, as
    // Qt's copy on write would. The copy gets an eighth to spare instead of
    // Qt's doubling: a peer that stops reading keeps its version of the list
    // until it is dropped, and the output caps count the bytes it holds, not
    // the capacity behind them.
    if (!bytes_.isDetached() || size > bytes_.capacity()) {
        QByteArray grown;
        grown.reserve(size + size / 8);
        grown.append(bytes_.constData(), bytes_.size());
        bytes_ = std::move(grown);
    }
    bytes_.resize(size);
}

}  // namespace chatcore
