#include "chat/userlistmessage.h"

#include <algorithm>
#include <cstring>

#include "chat/protocol.h"
#include "platform/textcodec.h"

namespace chat {

namespace {

constexpr char kHead[] = "LST\x02";
constexpr qsizetype kHeadSize = sizeof kHead - 1;
constexpr std::size_t kFirstSizes = 1024;  // indexes the tree starts with; a power of two

}  // namespace

UserListMessage::UserListMessage(QString serverName) : serverName_(std::move(serverName)) {
    Clear();
}

qsizetype UserListMessage::headSize() const {
    return kHeadSize + serverName_.size();
}

void UserListMessage::Clear() {
    QByteArray bytes(headSize() + 1, Qt::Uninitialized);
    char* out = std::copy_n(kHead, kHeadSize, bytes.data());
    *platform::encodeAnsiInto(out, serverName_) = kMessageTerminatorByte;
    bytes_ = std::move(bytes);
    sizes_.assign(kFirstSizes + 1, 0);
}

void UserListMessage::add(int index, QStringView name) {
    Q_ASSERT(index >= 1 && entrySize(index) == 0);
    if (index < 1) return;  // the listener's index: never a connection
    while (std::size_t(index) >= sizes_.size()) {
        // Doubled: nodes n+1 to 2n-1 cover new indexes only, node 2n all:
        // every entry, the bytes between the head and the terminator.
        const qsizetype total = bytes_.size() - headSize() - 1;
        const std::size_t top = 2 * (sizes_.size() - 1);
        sizes_.resize(top + 1, 0);
        sizes_[top] = total;
    }
    // One byte for each UTF-16 unit, as the code page is written.
    const qsizetype at = offsetOf(index);
    const qsizetype size = 2 + name.size();
    resizeAt(at, bytes_.size() + size);
    platform::encodeAnsiInto(std::copy_n("\r\n", 2, bytes_.data() + at), name);
    addToSizes(index, size);
}

void UserListMessage::Remove(int index) {
    const qsizetype size = index < 1 ? 0 : entrySize(index);
    Q_ASSERT(size > 0);
    if (size == 0) return;
    const qsizetype at = offsetOf(index);
    resizeAt(at + size, bytes_.size() - size);
    addToSizes(index, -size);
}

qsizetype UserListMessage::offsetOf(int index) const {
    // The sizes of indexes 1 to index - 1.
    qsizetype sum = headSize();
    for (std::size_t i = std::min(std::size_t(index - 1), sizes_.size() - 1); i > 0; i &= i - 1)
        sum += sizes_[i];
    return sum;
}

qsizetype UserListMessage::entrySize(int index) const {
    if (std::size_t(index) >= sizes_.size()) return 0;
    return offsetOf(index + 1) - offsetOf(index);
}

void UserListMessage::addToSizes(int index, qsizetype delta) {
    for (std::size_t i = std::size_t(index); i < sizes_.size(); i += i & (~i + 1))
        sizes_[i] += delta;
}

void UserListMessage::resizeAt(qsizetype at, qsizetype size) {
    // The output queue of a newcomer that has not been written out yet may
    // still hold the previous message: then the bytes are copied, as Qt's
    // copy on write would, with the change made in the copy. The copy gets an
    // eighth to spare instead of Qt's doubling: a peer that stops reading
    // keeps its version of the list until it is dropped, and the output caps
    // count the bytes it holds, not the capacity behind them.
    const qsizetype delta = size - bytes_.size();
    const qsizetype tail = bytes_.size() - at;
    if (!bytes_.isDetached() || size > bytes_.capacity()) {
        QByteArray grown;
        grown.reserve(size + size / 8);
        grown.resize(size);
        // What stays before the change, then the tail at its new place.
        std::memcpy(grown.data(), bytes_.constData(), std::size_t(std::min(at, at + delta)));
        std::memcpy(grown.data() + at + delta, bytes_.constData() + at, std::size_t(tail));
        bytes_ = std::move(grown);
        return;
    }
    if (delta > 0) bytes_.resize(size);
    char* data = bytes_.data();
    std::memmove(data + at + delta, data + at, std::size_t(tail));
    if (delta < 0) bytes_.truncate(size);
}

}  // namespace chat
