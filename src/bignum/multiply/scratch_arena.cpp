#include "bignum/multiply/scratch_arena.h"

#include <cstdint>
#include <cstdlib>

#include "bignum/number/large_buffers.h"

#if defined(__MINGW32__)
#include <pthread.h>
#endif

namespace bignum {

namespace {

constexpr std::size_t kAlignment = 64;
constexpr std::size_t kMinBlockBytes = std::size_t{1} << 20;

thread_local ScratchArena* lentArena = nullptr;

std::size_t RoundUp(std::size_t bytes) {
    return (bytes + kAlignment - 1) & ~(kAlignment - 1);
}

}  // namespace

ScratchArena::~ScratchArena() {
    FreeBlocksFrom(0);
}

ScratchArena::Scope::Scope(ScratchArena& arena) noexcept
    : arena_(arena), block_(arena.current_), used_(arena.used_), live_(arena.live_) {
    ++arena_.depth_;
}

ScratchArena::Scope::~Scope() {
    arena_.current_ = block_;
    arena_.used_ = used_;
    arena_.live_ = live_;
    if (--arena_.depth_ == 0) arena_.EndOutermostScope();
}

ScratchArena::OnThisThread::OnThisThread(ScratchArena& arena) noexcept : previous_(lentArena) {
    lentArena = &arena;
}

ScratchArena::OnThisThread::~OnThisThread() {
    lentArena = previous_;
}

std::size_t ScratchArena::RoomFor(std::size_t bytes) noexcept {
    return RoundUp(bytes == 0 ? 1 : bytes);
}

void* ScratchArena::Allocate(std::size_t bytes) noexcept {
    if (bytes > kMaxBytes) return nullptr;
    bytes = RoomFor(bytes);
    if (current_ >= 0 && blocks_[current_].capacity - used_ >= bytes) {
        void* p = blocks_[current_].base + used_;
        used_ += bytes;
        Count(bytes);
        return p;
    }
    const int next = current_ + 1;
    if (next >= kMaxBlocks) return nullptr;
    if (next < count_ && blocks_[next].capacity < bytes) FreeBlocksFrom(next);
    if (next >= count_) {
        // Each new block is at least as large as all before it together, so a call that
        // outgrows the arena needs few blocks, and the next call gets one block of the size
        // this one needed (see EndOutermostScope).
        std::size_t total = 0;
        for (int i = 0; i < count_; ++i)
            total += blocks_[i].capacity;
        std::size_t capacity = bytes;
        if (capacity < total) capacity = total;
        if (capacity < wanted_) capacity = wanted_;
        if (capacity < kMinBlockBytes) capacity = kMinBlockBytes;
        const std::size_t room = total < limit_ ? limit_ - total : 0;
        if (bytes > room) return nullptr;
        if (capacity > room) capacity = room;
        if (!NewBlock(next, capacity, bytes)) return nullptr;
    }
    current_ = next;
    used_ = bytes;
    Count(bytes);
    return blocks_[next].base;
}

// blocks_[index] = a fresh block of `capacity` bytes, or of `least` when the system has not
// that much; the blocks from `index` on must be free.
bool ScratchArena::NewBlock(int index, std::size_t capacity, std::size_t least) noexcept {
    void* raw = std::malloc(capacity + kAlignment);
    if (raw == nullptr && capacity > least) {
        capacity = least;
        raw = std::malloc(capacity + kAlignment);
    }
    if (raw == nullptr) return false;
    const auto address = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (address + kAlignment - 1) & ~std::uintptr_t{kAlignment - 1};
    blocks_[index] = Block{raw, reinterpret_cast<unsigned char*>(aligned), capacity};
    count_ = index + 1;
    BackPagesSideBySide(blocks_[index].base, capacity);
    return true;
}

bool ScratchArena::Reserve(std::size_t bytes) noexcept {
    if (depth_ != 0 || bytes > kMaxBytes) return false;
    bytes = RoomFor(bytes);
    if (count_ != 1 || blocks_[0].capacity < bytes) {
        FreeBlocksFrom(0);
        if (bytes > limit_ || !NewBlock(0, bytes, bytes)) return false;
    }
    if (bytes > reserved_) reserved_ = bytes;
    return true;
}

void ScratchArena::Release() noexcept {
    if (depth_ != 0) return;
    FreeBlocksFrom(0);
    wanted_ = 0;
    reserved_ = 0;
}

void ScratchArena::ReleaseSideBySide() noexcept {
    if (depth_ != 0) return;
    FreeBlocksFrom(0, true);
    Release();
}

std::size_t ScratchArena::RetainedBytes() const noexcept {
    std::size_t total = 0;
    for (int i = 0; i < count_; ++i)
        total += blocks_[i].capacity;
    return total;
}

void ScratchArena::Count(std::size_t bytes) noexcept {
    live_ += bytes;
    if (live_ > peak_) peak_ = live_;
}

void ScratchArena::FreeBlocksFrom(int first, bool sideBySide) noexcept {
    for (int i = first; i < count_; ++i) {
        if (sideBySide) GiveBackPagesSideBySide(blocks_[i].base, blocks_[i].capacity);
        std::free(blocks_[i].raw);
        blocks_[i] = Block{};
    }
    if (count_ > first) count_ = first;
}

void ScratchArena::EndOutermostScope() noexcept {
    current_ = -1;
    used_ = 0;
    const std::size_t total = RetainedBytes();
    if (total > kRetainBytes && total > reserved_) {
        FreeBlocksFrom(0, !plain_);
        wanted_ = 0;
    } else if (count_ > 1) {
        // Several blocks mean the last call outgrew the first one; one block of the size it
        // needed at its peak serves the next such call without chaining.
        FreeBlocksFrom(0, !plain_);
        wanted_ = peak_;
    }
    peak_ = 0;
}

#if defined(__MINGW32__)
// MinGW-w64 gives a thread's emulated thread-local storage back before it runs the destructors
// of the thread's thread_local objects, which then work on freed memory when the thread ends:
// now and then a fault, or blocks freed twice. There the arena lives on the heap, and a key of
// winpthreads, whose destructor is handed the arena itself, deletes it when the thread ends.
ScratchArena& ThreadScratchArena() noexcept {
    if (lentArena != nullptr) return *lentArena;
    static const pthread_key_t key = [] {
        pthread_key_t made;
        pthread_key_create(&made, [](void* arena) { delete static_cast<ScratchArena*>(arena); });
        return made;
    }();
    thread_local ScratchArena* arena = nullptr;
    if (arena == nullptr) {
        arena = new ScratchArena;  // about a kilobyte: without it the process is lost anyway
        pthread_setspecific(key, arena);
    }
    return *arena;
}
#else
ScratchArena& ThreadScratchArena() noexcept {
    if (lentArena != nullptr) return *lentArena;
    thread_local ScratchArena arena;
    return arena;
}
#endif

}  // namespace bignum
