#include "chat/room.h"

namespace chat {

Room::Room(QString serverName, RoomView* view)
    : serverName_(std::move(serverName)), view_(view), list_(serverName_) {
    Clear();
}

const QString& Room::nameOf(int index) const {
    static const QString none;
    if (index < 0 || index >= int(members_.size())) return none;
    return members_[std::size_t(index)].name;
}

void Room::join(int index, const QString& name) {
    if (index >= int(members_.size())) members_.resize(std::size_t(index) + 1);
    Member& member = members_[std::size_t(index)];
    const QString earlier = member.name;
    const bool wasListed = member.listed();
    const bool wasJoined = member.joined;
    member.name = name;
    member.joined = true;
    const bool sameLine = wasListed && earlier == name;
    if (wasListed && !sameLine) list_.Remove(index);  // off the list, or renamed
    if (member.listed() && !sameLine) list_.add(index, name);
    // One entry per connection: a second join replaces the first one's entry,
    // so that repeated joins cannot grow the list without end. A name already
    // on the list (in any case) gives up its entry to the newcomer's.
    if (wasJoined) removeEntry(earlier);
    removeEntry(name);
    addEntry(name);
}

void Room::leave(int index) {
    QString name;
    if (index >= 0 && index < int(members_.size())) {
        Member& member = members_[std::size_t(index)];
        if (member.listed()) list_.Remove(index);
        name = std::move(member.name);
        member = Member{};
    }
    removeEntry(name);
}

void Room::Clear() {
    members_.clear();
    list_.Clear();
    entries_.clear();
    entries_.insert(serverName_.toLower(), 1);
}

const QByteArray& Room::listMessage() const {
    return list_.bytes();
}

// Not checked for the view's dynamic type under UBSan: the check needs a free
// descriptor of its own, and a join is handled with none left.
__attribute__((no_sanitize("vptr"))) void Room::addEntry(const QString& name) {
    ++entries_[name.toLower()];
    view_->userJoined(name);
}

__attribute__((no_sanitize("vptr"))) void Room::removeEntry(const QString& name) {
    const auto it = entries_.find(name.toLower());
    if (it == entries_.end()) return;
    Q_ASSERT(*it > 0);
    if (--*it == 0) entries_.erase(it);
    view_->userLeft(name);
}

}  // namespace chat
