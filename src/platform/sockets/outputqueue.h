// OutputQueue: the bytes one connection has yet to write, kept in chunks.
// Internal to platform/sockets.
//
// One growing buffer per connection keeps the memory of its largest size, plus
// the allocator's slack from growing it: a stalled peer held half as much again
// as its cap. Here small messages are copied into fixed blocks that are handed
// back as soon as the kernel has taken them, and a long message is not copied
// at all: every queue that sends the same buffer shares it (a broadcast encodes
// its message once). So a queue costs what it holds, and OutputPool knows what
// all the queues hold together, each shared buffer counted once.
#pragma once

#include <sys/uio.h>

#include <QByteArray>
#include <memory>
#include <vector>

#include "platform/sockets/blockpool.h"

namespace platform {

class OutputQueue;

// What the output queues of one socket array hold together.
class OutputPool {
public:
    OutputPool();
    ~OutputPool();
    OutputPool(const OutputPool&) = delete;
    OutputPool& operator=(const OutputPool&) = delete;

    // Bytes of memory held by all the queues: their blocks whole, and each
    // shared buffer once, however many queues send it.
    qsizetype bytes() const { return bytes_; }
    // Memory kept for the queues but holding nothing: empty slabs (see
    // BlockPool::returnIdle) and the chunk lists of queues that emptied.
    std::size_t idleBytes() const;
    // Gives back what has stayed unused for a while: slabs as
    // BlockPool::returnIdle does, and the chunk lists no queue has taken
    // since the last call. True when more is left for a call soon.
    bool returnIdle(BlockPool::Clock::time_point now);
    // The clock of the slabs' idle time (BlockPool::setClock).
    void setClock(std::function<BlockPool::Clock::time_point()> now) {
        blocks_.setClock(std::move(now));
    }

private:
    friend class OutputQueue;
    struct Shared;
    struct SpareLists;
    // A kept list for a queue that has none, if there is one; the emptied
    // queue's list into the kept ones, if it is short.
    void lendList(OutputQueue& queue);
    void keepList(OutputQueue& queue);

    qsizetype bytes_ = 0;
    BlockPool blocks_;
    std::unique_ptr<SpareLists> spares_;
    std::weak_ptr<Shared> last_;  // the buffer shared last, for the next queue that sends it
};

class OutputQueue {
public:
    // Small messages are copied into blocks: the first of kFirstBlock bytes,
    // each next one twice the last, up to kBlock. A queue that is written out
    // at once (the common case) never holds more than a small block.
    static constexpr qsizetype kFirstBlock = 1024;
    static constexpr qsizetype kBlock = 16 * 1024;
    // Messages at least this long are shared between the queues that send them.
    static constexpr qsizetype kShareFrom = 2 * 1024;

    explicit OutputQueue(OutputPool* pool) : pool_(pool) {}
    ~OutputQueue() { clear(); }
    OutputQueue(const OutputQueue&) = delete;
    OutputQueue& operator=(const OutputQueue&) = delete;

    void append(const QByteArray& bytes);
    bool empty() const { return pending_ == 0; }
    // Bytes still to write.
    qsizetype pending() const { return pending_; }
    // Memory the queue holds, shared buffers counted in full: the most that
    // dropping this queue alone can give back.
    qsizetype cost() const { return cost_; }

    // Asks for the memory the next append() touches, for a caller that
    // appends to many queues in turn: see SocketArray::SendData.
    void prefetchTail() const {
        if (room_ > 0) __builtin_prefetch(tail_, 1);
    }

    // Ask for what gather() reads, in two steps for a caller that writes
    // many queues in turn (see SocketArray::writeQueues): the chunk first,
    // and its bytes once the chunk has arrived.
    void prefetchHead() const {
        if (head_ < chunks_.size()) __builtin_prefetch(&chunks_[head_]);
    }
    void prefetchBytes() const {
        if (head_ < chunks_.size() && chunks_[head_].bytes)
            __builtin_prefetch(chunks_[head_].bytes + offset_);
    }

    // Points up to `max` iovecs at the bytes to write next; gives how many.
    int gather(iovec* iov, int max);
    // The kernel took the first `n` bytes: chunks written whole are freed.
    void consume(qsizetype n);
    void clear();

private:
    friend class OutputPool;

    // Bytes in one of the queue's own blocks, or a buffer shared with other
    // queues. One block can hold several chunks, with shared buffers between
    // them: the last of them gives the block back.
    struct Chunk {
        const char* bytes = nullptr;                 // in an own block, or
        std::shared_ptr<OutputPool::Shared> shared;  // a buffer shared with other queues
        qsizetype size = 0;                          // bytes in it
        char* block = nullptr;                       // the block this chunk gives back once written
        qsizetype capacity = 0;                      // of `block`
        const char* data() const;
    };

    void release(Chunk& chunk);
    void addChunk(Chunk chunk);
    // Hands the list to the pool and sets every field as a new queue has it.
    void becomeEmpty();
    void appendSlowly(const QByteArray& bytes);
    void startBlock();
    void continueBehindShared();
    // Brings the last chunk's size up to date with what append() copied
    // straight to tail_.
    void settle() {
        if (tailAdded_ == 0) return;
        chunks_.back().size += tailAdded_;
        tailAdded_ = 0;
    }

    // Where the next short message goes while the last chunk is an own block
    // with room, and how much room; appending there touches nothing but these
    // fields and the block, which matters when a broadcast appends to
    // thousands of queues and each one is a cache miss.
    char* tail_ = nullptr;
    qsizetype room_ = 0;
    // The room left in the last block when a shared buffer came after it: the
    // next short message goes there rather than into a new block, or a slow
    // reader of long and short messages in turn would hold a block per short
    // one.
    char* behindShared_ = nullptr;
    qsizetype behindSharedRoom_ = 0;
    qsizetype tailAdded_ = 0;  // copied to tail_ since the last settle()
    qsizetype pending_ = 0;
    qsizetype cost_ = 0;
    OutputPool* pool_;
    // A vector read from `head_` rather than a deque: an empty vector allocates
    // nothing, and thousands of idle connections each have an empty queue.
    // An emptied queue hands its list to the pool, for the next queue that
    // gets output.
    std::vector<Chunk> chunks_;
    std::size_t head_ = 0;  // the first chunk not yet written whole
    qsizetype offset_ = 0;  // bytes of that chunk written already
};

}  // namespace platform
