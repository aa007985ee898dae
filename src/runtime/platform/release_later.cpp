#include "runtime/platform/release_later.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace rt {

namespace {

// One thread, started on first use and joined when the program ends, once it has freed
// everything it was given.
class Releaser {
  public:
    ~Releaser() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

    bool HandOver(std::unique_ptr<release_detail::Held>& held, std::uint64_t bytes) noexcept {
        try {
            std::lock_guard lock(mutex_);
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
            queue_.push_back(Item{std::move(held), bytes});
            pending_ += bytes;
        } catch (...) {  // no thread, or no room in the queue: held is untouched
            return false;
        }
        wake_.notify_one();
        return true;
    }

    std::uint64_t Pending() const noexcept { return pending_.load(std::memory_order_relaxed); }

    void Wait() {
        std::unique_lock lock(mutex_);
        // Every item holds bytes (at least kReleaseLaterFromBytes), and they are counted off
        // once it is freed.
        drained_.wait(lock, [this] { return pending_ == 0; });
    }

  private:
    struct Item {
        std::unique_ptr<release_detail::Held> held;
        std::uint64_t bytes;
    };

    void Run() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, with nothing left to free
            Item item = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            item.held.reset();
            lock.lock();
            pending_ -= item.bytes;
            if (pending_ == 0) drained_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, drained_;
    std::deque<Item> queue_;
    bool stopping_ = false;
    std::atomic<std::uint64_t> pending_{0};
    std::thread thread_;
};

Releaser& TheReleaser() {
    static Releaser releaser;
    return releaser;
}

}  // namespace

namespace release_detail {

bool HandOver(std::unique_ptr<Held>& held, std::uint64_t bytes) noexcept {
    return TheReleaser().HandOver(held, bytes);
}

}  // namespace release_detail

std::uint64_t BytesBeingReleased() noexcept {
    return TheReleaser().Pending();
}

void WaitForReleases() {
    TheReleaser().Wait();
}

}  // namespace rt
