#pragma once
// Working memory for the multiplication kernels.
//
// A product of two 10^6-limb numbers needs some 40 MB of temporaries. Taken fresh from the
// system on every call, that memory is page-faulted in 4 KiB at a time, which costs about as
// much as the arithmetic itself. The arena keeps the blocks it was given between calls and
// hands them out again, last in first out. What it keeps is bounded (kRetainBytes, or what was
// reserved); beyond that the blocks go back to the system when the outermost call ends (by a
// few compute threads side by side, unless GiveBackPlainly), and Release() gives everything
// back on request. The pages of a fresh large block are backed by a
// few compute threads side by side (number/large_buffers.h) before the kernels touch them:
// faulted in by the many threads of one transform at once, they queue on the system's locks.

#include <cstddef>

namespace bignum {

class ScratchArena {
  public:
    // Blocks larger than this, in total, are not kept once the outermost scope closes.
    static constexpr std::size_t kRetainBytes = std::size_t{512} << 20;

    ScratchArena() = default;
    ScratchArena(const ScratchArena&) = delete;
    ScratchArena& operator=(const ScratchArena&) = delete;
    ~ScratchArena();

    // Everything allocated inside a scope is given back to the arena when the scope ends.
    class Scope {
      public:
        explicit Scope(ScratchArena& arena) noexcept;
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        ScratchArena& arena_;
        int block_;
        std::size_t used_;
        std::size_t live_;
    };

    // While one lives on a thread, ThreadScratchArena() there is `arena`: for a run of products
    // whose working memory was reserved beforehand, maybe on another thread. They nest.
    class OnThisThread {
      public:
        explicit OnThisThread(ScratchArena& arena) noexcept;
        ~OnThisThread();
        OnThisThread(const OnThisThread&) = delete;
        OnThisThread& operator=(const OnThisThread&) = delete;

      private:
        ScratchArena* previous_;
    };

    // For a call that knows what it will take: the next block the arena makes holds at least
    // `bytes`, so that a call which outgrows the arena gets one block of its size instead of
    // a chain of growing ones (which backs pages it never uses).
    void Expect(std::size_t bytes) noexcept {
        if (bytes > wanted_) wanted_ = bytes;
    }

    // 64-byte aligned room for `bytes` bytes (uninitialised), or nullptr when the system has
    // no more memory. Valid until the innermost enclosing Scope ends.
    void* Allocate(std::size_t bytes) noexcept;

    // What Allocate(bytes) takes of a block: `bytes` rounded up to keep the next allocation
    // aligned. For estimates of working memory.
    static std::size_t RoomFor(std::size_t bytes) noexcept;

    template <typename T>
    T* Allocate(std::size_t count) noexcept {
        if (count > kMaxBytes / sizeof(T)) return nullptr;
        return static_cast<T*>(Allocate(count * sizeof(T)));
    }

    // For a run of calls of about one size (the factorial's squarings): with no Scope open,
    // makes the arena hold one block of at least `bytes`, its pages backed, and keep it through
    // the calls that follow, whatever kRetainBytes says, until Release(). Each call then works
    // in pages already backed instead of fresh ones. False when the system has no more memory
    // or a Scope is open.
    bool Reserve(std::size_t bytes) noexcept;

    // Gives every block back to the system and ends a reservation. Only between calls (no
    // Scope open).
    void Release() noexcept;

    // The same with the pages of the large blocks given back by a few compute threads side by
    // side first (number/large_buffers.h), for the end of a long run: freeing a GB on one
    // thread takes some 150 ms. Not for a compute thread between two jobs.
    void ReleaseSideBySide() noexcept;

    std::size_t RetainedBytes() const noexcept;

    // The blocks an outermost scope lets go of are given back to the system by a few compute
    // threads side by side (GiveBackPagesSideBySide): 810 MB in some 25 ms instead of 75 on
    // one thread. A compute thread's own arena, whose outermost scope ends between two jobs,
    // when the thread must not start work, frees them on its own thread (the pool says so).
    void GiveBackPlainly() noexcept { plain_ = true; }

    // Caps the bytes the arena may hold; allocations that would pass the cap fail. Lets tests
    // reach the out-of-memory paths of the products.
    void SetCapacityLimit(std::size_t bytes) noexcept { limit_ = bytes; }
    std::size_t CapacityLimit() const noexcept { return limit_; }

  private:
    static constexpr int kMaxBlocks = 48;
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 46;

    struct Block {
        void* raw = nullptr;            // as returned by malloc
        unsigned char* base = nullptr;  // 64-byte aligned start
        std::size_t capacity = 0;
    };

    void Count(std::size_t bytes) noexcept;
    bool NewBlock(int index, std::size_t capacity, std::size_t least) noexcept;
    void FreeBlocksFrom(int first, bool sideBySide = false) noexcept;
    void EndOutermostScope() noexcept;

    Block blocks_[kMaxBlocks];
    int count_ = 0;             // blocks held
    int current_ = -1;          // block being carved, -1 before the first allocation of a scope
    std::size_t used_ = 0;      // bytes carved from blocks_[current_]
    int depth_ = 0;             // open scopes
    std::size_t live_ = 0;      // bytes handed out and not yet given back
    std::size_t peak_ = 0;      // most of live_ since the outermost scope opened
    std::size_t wanted_ = 0;    // size of one block that would have held the last call's needs
    std::size_t reserved_ = 0;  // kept beyond kRetainBytes (Reserve)
    std::size_t limit_ = ~std::size_t{0};
    bool plain_ = false;  // GiveBackPlainly
};

// The arena of the calling thread (or the one an OnThisThread lends it), used by MultiplyLimbs. The
// compute threads give theirs back whenever they leave a job (thread_pool.cpp), so only callers'
// arenas keep memory between products.
ScratchArena& ThreadScratchArena() noexcept;

}  // namespace bignum
