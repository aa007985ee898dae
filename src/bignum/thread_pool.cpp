// The compute threads behind RunParallel (parallel_for.h).
//
// A job is one call of RunParallel: its items are claimed one by one through an atomic
// counter, by its owner and by any thread that attaches to it. Idle workers attach to the
// newest job that still has items (so nested work, which is offered last, is done first and
// memory stays that of a depth-first walk). An owner that has claimed all it could waits
// until the threads attached to its job are done, and meanwhile attaches to jobs nested below
// its own (same root, deeper): work that its own wait depends on, or independent work that
// cannot depend on the frames above it. A worker holds no working memory between jobs.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <system_error>
#include <thread>
#include <vector>

#include "bignum/compute_threads.h"
#include "bignum/parallel_for.h"
#include "bignum/scratch_arena.h"

namespace bignum {

namespace {

struct Job {
    void (*run)(void*, std::size_t);
    void* context;
    std::size_t count;
    std::stop_token token;
    const void* root;  // the outermost job of the call tree this job belongs to
    int depth;         // nesting below the root
    std::atomic<std::size_t> next{0};
    int attached = 0;  // threads besides the owner in RunItems; under the pool's mutex
    bool open = true;  // still offered to other threads; under the pool's mutex
};

// The job whose items the calling thread is running, for the jobs those items start.
struct Lineage {
    const void* root = nullptr;
    int depth = 0;
};
thread_local Lineage lineage;

void RunItems(Job& job) noexcept {
    const Lineage saved = lineage;
    lineage = Lineage{job.root, job.depth + 1};
    StopScope scope(job.token);
    for (;;) {
        const std::size_t item = job.next.fetch_add(1, std::memory_order_relaxed);
        if (item >= job.count) break;
        if (!job.token.stop_requested()) job.run(job.context, item);
    }
    lineage = saved;
}

class Pool {
  public:
    static Pool& Instance() {
        static Pool pool;
        return pool;
    }

    ~Pool() {
        std::vector<std::jthread> workers;
        {
            std::lock_guard lock(mutex_);
            workers.swap(workers_);
        }
        for (std::jthread& worker : workers)
            worker.request_stop();
        // The jthreads join as they go out of scope.
    }

    void Offer(Job& job, unsigned threads) {
        std::lock_guard lock(mutex_);
        while (workers_.size() + 1 < threads) {
            try {
                const unsigned index = static_cast<unsigned>(workers_.size());
                workers_.emplace_back([this, index](std::stop_token stop) { Work(stop, index); });
            } catch (const std::system_error&) {
                break;  // fewer threads than asked for: the work still gets done
            }
        }
        open_.push_back(&job);
        changed_.notify_all();
    }

    // Takes the job off offer and returns once no other thread runs its items, helping
    // with nested work meanwhile.
    void Close(Job& job) {
        std::unique_lock lock(mutex_);
        job.open = false;
        open_.erase(std::find(open_.begin(), open_.end(), &job));
        while (job.attached > 0) {
            if (Job* nested = Pick(job.root, job.depth)) {
                RunAttached(*nested, lock);
            } else {
                changed_.wait(lock);
            }
        }
    }

  private:
    Pool() = default;

    void Work(std::stop_token stop, unsigned index) {
        std::unique_lock lock(mutex_);
        for (;;) {
            Job* job = nullptr;
            changed_.wait(lock, stop, [&] {
                job = index + 1 < ComputeThreads() ? Pick(nullptr, 0) : nullptr;
                return job != nullptr;
            });
            if (job == nullptr) return;  // asked to stop
            RunAttached(*job, lock, true);
        }
    }

    // A worker keeps the working memory of a job's items for as long as it runs them (the
    // products of a subtree reuse it) and gives it all back when it leaves the job.
    void RunAttached(Job& job, std::unique_lock<std::mutex>& lock, bool worker = false) {
        ++job.attached;
        lock.unlock();
        if (worker) {
            ScratchArena& arena = ThreadScratchArena();
            {
                ScratchArena::Scope scratch(arena);
                RunItems(job);
            }
            arena.Release();
        } else {
            RunItems(job);
        }
        lock.lock();
        if (--job.attached == 0 && !job.open) changed_.notify_all();
    }

    // The newest open job with items left; with a root, only that root's jobs deeper than
    // minDepth.
    Job* Pick(const void* root, int minDepth) {
        for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
            Job* job = *it;
            if (job->next.load(std::memory_order_relaxed) >= job->count) continue;
            if (root == nullptr || (job->root == root && job->depth > minDepth)) return job;
        }
        return nullptr;
    }

    std::mutex mutex_;
    std::condition_variable_any changed_;  // a job was offered, or its last helper left
    std::vector<Job*> open_;
    std::vector<std::jthread> workers_;
};

}  // namespace

void RunParallel(std::size_t count, void (*run)(void*, std::size_t), void* context) noexcept {
    const unsigned threads = ComputeThreads();
    if (count <= 1 || threads <= 1) {
        for (std::size_t item = 0; item < count && !StopRequested(); ++item)
            run(context, item);
        return;
    }
    Job job{run, context, count, CurrentStopToken(), lineage.root, lineage.depth};
    if (job.root == nullptr) job.root = &job;
    Pool& pool = Pool::Instance();
    pool.Offer(job, threads);
    RunItems(job);
    pool.Close(job);
}

}  // namespace bignum
