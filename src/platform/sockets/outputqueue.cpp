#include "platform/sockets/outputqueue.h"

#include <algorithm>
#include <cstring>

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

const char* OutputQueue::Chunk::data() const {
    return block ? block : shared->bytes.constData();
}

void OutputQueue::append(const QByteArray& bytes) {
    const qsizetype n = bytes.size();
    if (n == 0) return;
    if (n <= room_ && n < kShareFrom) {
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
    tail_ = nullptr;
    room_ = 0;
    pending_ += bytes.size();
    if (bytes.size() >= kShareFrom) {
        // A broadcast hands every queue the same QByteArray: share one buffer.
        std::shared_ptr<OutputPool::Shared> shared = pool_->last_.lock();
        if (!shared || !shared->bytes.isSharedWith(bytes)) {
            shared = std::make_shared<OutputPool::Shared>(bytes, pool_);
            pool_->last_ = shared;
        }
        chunks_.push_back(Chunk{nullptr, std::move(shared), bytes.size(), 0});
        cost_ += bytes.size();
        return;
    }
    const char* from = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        if (head_ == chunks_.size() || !chunks_.back().block ||
            chunks_.back().size == chunks_.back().capacity) {
            qsizetype capacity = kFirstBlock;
            for (auto it = chunks_.rbegin(); it != chunks_.rend(); ++it) {
                if (it->block) {
                    capacity = std::min(kBlock, 2 * it->capacity);
                    break;
                }
            }
            if (head_ == chunks_.size()) capacity = kFirstBlock;
            chunks_.push_back(
                Chunk{pool_->blocks_.allocate(std::size_t(capacity)), nullptr, 0, capacity});
            cost_ += capacity;
            pool_->bytes_ += capacity;
        }
        Chunk& tail = chunks_.back();
        const qsizetype n = std::min(left, tail.capacity - tail.size);
        std::memcpy(tail.block + tail.size, from, std::size_t(n));
        tail.size += n;
        from += n;
        left -= n;
    }
    Chunk& tail = chunks_.back();
    tail_ = tail.block + tail.size;
    room_ = tail.capacity - tail.size;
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
        chunks_.clear();
        head_ = 0;
        tail_ = nullptr;  // its block went back with the last chunk
        room_ = 0;
    } else if (head_ >= 64 && head_ * 2 >= chunks_.size()) {
        // Move the live chunks to the front now and then, so that a queue that
        // never empties does not keep a growing list of written ones.
        chunks_.erase(chunks_.begin(), chunks_.begin() + std::ptrdiff_t(head_));
        head_ = 0;
    }
}

void OutputQueue::release(Chunk& chunk) {
    if (chunk.block) {
        cost_ -= chunk.capacity;
        pool_->bytes_ -= chunk.capacity;
        pool_->blocks_.release(chunk.block);
        chunk.block = nullptr;
    } else {
        cost_ -= chunk.size;
        chunk.shared.reset();
    }
}

void OutputQueue::clear() {
    for (std::size_t i = head_; i < chunks_.size(); ++i) release(chunks_[i]);
    std::vector<Chunk>().swap(chunks_);  // give the list's own memory back too
    tail_ = nullptr;
    room_ = 0;
    tailAdded_ = 0;
    head_ = 0;
    offset_ = 0;
    pending_ = 0;
}

}  // namespace platform
