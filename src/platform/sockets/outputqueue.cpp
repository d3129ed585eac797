#include "platform/sockets/outputqueue.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/sockets/poison.h"

namespace platform {

static_assert(OutputQueue::kFirstBlock >= qsizetype(BlockPool::kMinBlock) &&
              OutputQueue::kBlock <= qsizetype(BlockPool::kMaxBlock));

// A buffer that several queues send; it tells the pool when the last one lets go.
struct OutputPool::Shared {
    Shared(const QByteArray& b, OutputPool* p) : bytes(b), pool(p) { pool->bytes_ += bytes.size(); }
    ~Shared() { pool->bytes_ -= bytes.size(); }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;
    QByteArray bytes;
    OutputPool* pool;
};

// The chunk lists of queues that emptied, kept for the next queues that get
// output. Most queues hold one message at a time: a broadcast to thousands of
// idle peers took a list from the heap for each and gave it back once
// written, and the allocator's part of that was a fair share of what the
// broadcast cost beside the writes. Only short lists are kept; a backlog's
// long list goes back to the heap with its queue's last chunk.
struct OutputPool::SpareLists {
    using List = std::vector<OutputQueue::Chunk>;
    static constexpr std::size_t kLongestKept = 4;  // chunks a kept list has room for at most
    static std::size_t bytesOf(const List& list) {
        return list.capacity() * sizeof(OutputQueue::Chunk);
    }
    std::vector<List> lists;            // taken from the back
    std::size_t bytes = 0;              // the lists' own memory
    std::size_t unusedSinceReturn = 0;  // the fewest lists kept since returnIdle: the bottom ones
};

OutputPool::OutputPool() : spares_(std::make_unique<SpareLists>()) {}
OutputPool::~OutputPool() = default;

std::size_t OutputPool::idleBytes() const {
    return blocks_.idleBytes() + spares_->bytes;
}

bool OutputPool::returnIdle(BlockPool::Clock::time_point now) {
    // The lists at the bottom that no queue took since the last call have
    // stayed unused a whole interval of the caller's timer.
    auto& lists = spares_->lists;
    const auto unused = lists.begin() + std::ptrdiff_t(spares_->unusedSinceReturn);
    for (auto it = lists.begin(); it != unused; ++it) spares_->bytes -= SpareLists::bytesOf(*it);
    lists.erase(lists.begin(), unused);
    if (lists.empty()) std::vector<SpareLists::List>().swap(lists);
    spares_->unusedSinceReturn = lists.size();
    return blocks_.returnIdle(now);
}

void OutputPool::lendList(OutputQueue& queue) {
    auto& lists = spares_->lists;
    if (queue.chunks_.capacity() > 0 || lists.empty()) return;
    queue.chunks_ = std::move(lists.back());
    lists.pop_back();
    spares_->bytes -= SpareLists::bytesOf(queue.chunks_);
    spares_->unusedSinceReturn = std::min(spares_->unusedSinceReturn, lists.size());
}

void OutputPool::keepList(OutputQueue& queue) {
    // Its chunks have been released: what is left of them holds nothing.
    auto& list = queue.chunks_;
    list.clear();
    if (list.capacity() == 0) return;
    if (list.capacity() > SpareLists::kLongestKept) {
        std::vector<OutputQueue::Chunk>().swap(list);
        return;
    }
    spares_->bytes += SpareLists::bytesOf(list);
    spares_->lists.push_back(std::exchange(list, {}));
}

void OutputQueue::addChunk(Chunk chunk) {
    if (chunks_.capacity() == 0) pool_->lendList(*this);
    chunks_.push_back(std::move(chunk));
}

void OutputQueue::becomeEmpty() {
    // Every chunk has been released; the blocks went back with them.
    pool_->keepList(*this);
    head_ = 0;
    offset_ = 0;
    tail_ = nullptr;
    room_ = 0;
    behindShared_ = nullptr;
    behindSharedRoom_ = 0;
    tailAdded_ = 0;
    pending_ = 0;
}

const char* OutputQueue::Chunk::data() const {
    return shared ? shared->bytes.constData() : bytes;
}

void OutputQueue::append(const QByteArray& bytes) {
    const qsizetype n = bytes.size();
    if (n == 0) return;
    if (n <= room_ && n < kShareFrom) {
        unpoison(tail_, std::size_t(n));
        std::memcpy(tail_, bytes.constData(), std::size_t(n));
        tail_ += n;
        room_ -= n;
        tailAdded_ += n;
        pending_ += n;
        return;
    }
    appendSlowly(bytes);
}

void OutputQueue::appendSlowly(const QByteArray& bytes) {
    settle();
    pending_ += bytes.size();
    if (bytes.size() >= kShareFrom) {
        if (room_ > 0) {
            behindShared_ = tail_;
            behindSharedRoom_ = room_;
        }
        tail_ = nullptr;
        room_ = 0;
        // A broadcast hands every queue the same QByteArray: share one buffer.
        std::shared_ptr<OutputPool::Shared> shared = pool_->last_.lock();
        if (!shared || !shared->bytes.isSharedWith(bytes)) {
            shared = std::make_shared<OutputPool::Shared>(bytes, pool_);
            pool_->last_ = shared;
        }
        addChunk(Chunk{nullptr, std::move(shared), bytes.size()});
        cost_ += bytes.size();
        return;
    }
    const char* from = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        if (room_ == 0 && behindSharedRoom_ > 0) continueBehindShared();
        if (room_ == 0) startBlock();
        const qsizetype n = std::min(left, room_);
        unpoison(tail_, std::size_t(n));
        std::memcpy(tail_, from, std::size_t(n));
        chunks_.back().size += n;
        tail_ += n;
        room_ -= n;
        from += n;
        left -= n;
    }
}

void OutputQueue::startBlock() {
    // Each block twice the last, so that a queue that is written at once
    // holds a small one and a backlog costs few chunks.
    qsizetype capacity = kFirstBlock;
    if (head_ < chunks_.size()) {
        for (auto it = chunks_.rbegin(); it != chunks_.rend(); ++it) {
            if (it->block) {
                capacity = std::min(kBlock, 2 * it->capacity);
                break;
            }
        }
    }
    char* block = pool_->blocks_.allocate(std::size_t(capacity));
    poison(block, std::size_t(capacity));  // the room not yet written
    addChunk(Chunk{block, nullptr, 0, block, capacity});
    cost_ += capacity;
    pool_->bytes_ += capacity;
    tail_ = block;
    room_ = capacity;
}

void OutputQueue::continueBehindShared() {
    // The block's last chunk gives it back; that is the new one now.
    auto owner = std::find_if(chunks_.rbegin(), chunks_.rend(),
                              [](const Chunk& c) { return c.block != nullptr; });
    Q_ASSERT(owner != chunks_.rend());  // the block is still held, or the room was forgotten
    Chunk next{behindShared_, nullptr, 0, owner->block, owner->capacity};
    owner->block = nullptr;
    owner->capacity = 0;
    addChunk(std::move(next));
    tail_ = behindShared_;
    room_ = behindSharedRoom_;
    behindShared_ = nullptr;
    behindSharedRoom_ = 0;
}

int OutputQueue::gather(iovec* iov, int max) {
    settle();
    int n = 0;
    qsizetype skip = offset_;
    for (auto it = chunks_.begin() + std::ptrdiff_t(head_); it != chunks_.end() && n < max;
         ++it, ++n) {
        iov[n].iov_base = const_cast<char*>(it->data() + skip);
        iov[n].iov_len = std::size_t(it->size - skip);
        skip = 0;
    }
    return n;
}

void OutputQueue::consume(qsizetype n) {
    // The kernel never takes more than gather() offered.
    Q_ASSERT(n >= 0 && n <= pending_);
    settle();
    pending_ -= n;
    while (n > 0 && head_ < chunks_.size()) {
        Chunk& front = chunks_[head_];
        const qsizetype left = front.size - offset_;
        if (n < left) {
            offset_ += n;
            break;
        }
        n -= left;
        offset_ = 0;
        release(front);
        ++head_;
    }
    if (head_ == chunks_.size()) {
        // The list goes too: most peers sit idle between messages, and a
        // backlog's list of chunks would otherwise stay with the connection
        // for good. A short one waits in the pool for the next queue.
        becomeEmpty();
    } else if (head_ >= 64 && head_ * 2 >= chunks_.size()) {
        // Move the live chunks to the front now and then, so that a queue that
        // never empties does not keep a growing list of written ones.
        chunks_.erase(chunks_.begin(), chunks_.begin() + std::ptrdiff_t(head_));
        head_ = 0;
    }
}

void OutputQueue::release(Chunk& chunk) {
    if (chunk.block) {
        // Written before the short message that would have gone behind it.
        if (behindShared_ >= chunk.block && behindShared_ < chunk.block + chunk.capacity) {
            behindShared_ = nullptr;
            behindSharedRoom_ = 0;
        }
        cost_ -= chunk.capacity;
        pool_->bytes_ -= chunk.capacity;
        pool_->blocks_.release(chunk.block);
        chunk.block = nullptr;
    } else if (chunk.shared) {
        cost_ -= chunk.size;
        chunk.shared.reset();
    }
}

void OutputQueue::clear() {
    for (std::size_t i = head_; i < chunks_.size(); ++i) release(chunks_[i]);
    becomeEmpty();
}

}  // namespace platform
