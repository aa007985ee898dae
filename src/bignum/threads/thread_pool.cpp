// The compute threads behind RunParallel (parallel_for.h).
//
// A job is one call of RunParallel: its items are claimed one by one through an atomic
// counter, by its owner and by any thread that attaches to it. An owner goes through its own
// items depth first; idle workers attach to the oldest job that still has items, which holds
// the largest pieces of work (in a tree of jobs, the ones nearest its root), so that a theft
// is rare and worth its while. An owner that has claimed all it could waits
// until the threads attached to its job are done, and meanwhile attaches to jobs nested below
// its own (started by its items, or by theirs): work that its own wait depends on. Not to
// other jobs of the same tree, however deep: one of those may be a long piece of work beside
// the owner's (a swing's product beside a squaring) that would hold the owner, and with it the
// work that waits for it, long after its helpers are done. A worker holds no working memory
// between jobs.
//
// Why no wait lasts for ever. Every job has a root (the outermost job of its call tree) and a
// depth below it; a job started by an item of job J has J's root and J's depth plus one.
//  1. A thread blocks only in Close(J), and only on the threads attached to J, that is, on
//     threads in the middle of an item of J.
//  2. While blocked in Close(J), a thread runs nothing but items of jobs nested below J, which
//     have J's root and a depth strictly greater than J's (PickBelow); an idle worker picks
//     any job, but only at the top of its stack, where it blocks on nothing.
//  3. So a thread in an item of J that blocks, blocks in the Close of a job started inside
//     that item, or inside an item it helps with there: one of J's root, deeper than J.
// Follow the waits from any blocked thread: each thread waited on is blocked, if at all, on
// a job of the same root strictly deeper than the one before, and a tree of calls is only so
// deep. The chain ends at a thread that is blocked on nothing, whose item finishes; with it
// the deepest wait ends, then the one above it, up to the root. Waits never cross roots
// (two callers' trees), and a stack grows only by strictly deeper jobs, so by at most the
// depth of the tree. An owner that sleeps in Close is not forgotten: it looked at the count
// of attached threads under the pool's mutex, and the last of them to leave notifies it under
// the same mutex. A stop changes nothing of this: skipped items end at once, and every Close
// still waits only for items that began.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <system_error>
#include <thread>
#include <vector>

#include "bignum/compute_threads.h"
#include "bignum/multiply/scratch_arena.h"
#include "bignum/threads/parallel_for.h"
#include "bignum/threads/pool_mutex.h"

namespace bignum {

namespace {

struct Job {
    void (*run)(void*, std::size_t);
    void* context;
    std::size_t count;
    std::stop_token token;
    const void* root;   // the outermost job of the call tree this job belongs to
    int depth;          // nesting below the root
    const Job* parent;  // the job whose item started this one; nullptr for a root
    std::atomic<std::size_t> next{0};
    // Threads besides the owner in RunItems: changed under the pool's mutex, read without it
    // while spinning.
    std::atomic<int> attached{0};
    bool open = true;  // still offered to other threads; under the pool's mutex
    // Some item was not run for a stop. Relaxed: read by the owner after Close, which has
    // waited for every helper under the pool's mutex.
    std::atomic<bool> skipped{false};
};

// The job whose items the calling thread is running, for the jobs those items start.
struct JobNesting {
    const void* root = nullptr;
    int depth = 0;
    const Job* job = nullptr;
};
thread_local JobNesting nesting;

void RunItems(Job& job) noexcept {
    const JobNesting saved = nesting;
    nesting = JobNesting{job.root, job.depth + 1, &job};
    StopScope scope(job.token);
    for (;;) {
        const std::size_t item = job.next.fetch_add(1, std::memory_order_relaxed);
        if (item >= job.count) break;
        if (job.token.stop_requested())
            job.skipped.store(true, std::memory_order_relaxed);
        else
            job.run(job.context, item);
    }
    nesting = saved;
}

class Pool {
  public:
    static Pool& Instance() {
        static Pool pool;
        return pool;
    }

    ~Pool() {
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            workers.swap(workers_);
            idle_.notify_all();
        }
        for (std::thread& worker : workers)
            worker.join();
    }

    void Offer(Job& job, unsigned threads) {
        std::lock_guard lock(mutex_);
        while (workers_.size() + 1 < threads) {
            try {
                const unsigned index = static_cast<unsigned>(workers_.size());
                workers_.emplace_back([this, index] { Work(index); });
            } catch (const std::system_error&) {
                break;  // fewer threads than asked for: the work still gets done
            }
        }
        open_.push_back(&job);
        offers_.fetch_add(1, std::memory_order_release);
        // One more thread per item beyond the owner's first: idle workers first, then the
        // owners waiting for their jobs (who take only work nested below theirs). Waking
        // everyone for every job would have them all queue on the mutex.
        std::size_t wake = job.count - 1;
        for (; wake > 0 && idleWorkers_ > signalled_; --wake) {
            ++signalled_;  // so that the next offer wakes another
            idle_.notify_one();
        }
        if (wake > 0 && waitingOwners_ > 0) owners_.notify_all();
    }

    // Takes the job off offer and returns once no other thread runs its items, helping
    // with nested work meanwhile.
    void Close(Job& job) {
        std::unique_lock lock(mutex_);
        job.open = false;
        open_.erase(std::find(open_.begin(), open_.end(), &job));
        while (job.attached > 0) {
            if (Job* nested = PickBelow(job)) {
                RunAttached(*nested, lock);
            } else if (!SpinUntil(lock, [&] { return job.attached.load() == 0; })) {
                ++waitingOwners_;
                owners_.wait(lock);
                --waitingOwners_;
            }
        }
    }

  private:
    Pool() = default;

    void Work(unsigned index) {
        ThreadScratchArena().GiveBackPlainly();  // it lets go of its blocks between jobs
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            Job* job = index + 1 < ComputeThreads() ? PickOldest() : nullptr;
            if (job == nullptr && SpinUntil(lock, [this] { return stopping_.load(); })) continue;
            if (job == nullptr) {
                ++idleWorkers_;
                idle_.wait(lock);
                --idleWorkers_;
                if (signalled_ > 0) --signalled_;
                continue;
            }
            RunAttached(*job, lock, true);
        }
    }

    // Before a thread sleeps, it watches for new jobs (or `done`) for some tens of
    // microseconds without the lock: in a virtual machine especially, waking a sleeping
    // thread takes longer than many a job lasts. True when something changed.
    template <typename Done>
    bool SpinUntil(std::unique_lock<PoolMutex>& lock, const Done& done) {
        constexpr int kSpins = 1 << 12;
        const std::uint64_t seen = offers_.load(std::memory_order_acquire);
        lock.unlock();
        bool changed = false;
        for (int i = 0; i < kSpins && !changed; ++i) {
            // Now and then the core is offered to other threads: when the machine has more
            // of them than cores, the one being waited for may be among them.
            if (i % 128 == 127) {
                std::this_thread::yield();
            } else {
                ZT_SPIN_PAUSE();
            }
            changed = offers_.load(std::memory_order_acquire) != seen || done();
        }
        lock.lock();
        // Offers and departures happen under the lock: checked again here, nothing that
        // happened since the last look is missed before the caller sleeps.
        return changed || offers_.load(std::memory_order_acquire) != seen || done();
    }

    // A worker keeps the working memory of a job's items for as long as it runs them (the
    // products of a subtree reuse it) and gives it all back when it leaves the job.
    void RunAttached(Job& job, std::unique_lock<PoolMutex>& lock, bool worker = false) {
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
        if (--job.attached == 0 && !job.open && waitingOwners_ > 0) owners_.notify_all();
    }

    // The oldest open job with items left, and so the one nearest the root of its tree, with
    // the largest items: the owners go on depth first through their own items, the others
    // take the big pieces they leave.
    Job* PickOldest() {
        for (Job* job : open_)
            if (job->next.load(std::memory_order_relaxed) < job->count) return job;
        return nullptr;
    }

    // The same among the jobs nested below `above`. Its nested jobs live inside its items,
    // which are running, so the chain of parents read here stands.
    Job* PickBelow(const Job& above) {
        for (Job* job : open_) {
            if (job->next.load(std::memory_order_relaxed) >= job->count) continue;
            for (const Job* up = job->parent; up != nullptr && up->depth >= above.depth;
                 up = up->parent)
                if (up == &above) return job;
        }
        return nullptr;
    }

    PoolMutex mutex_;
    std::condition_variable_any idle_;    // workers without a job
    std::condition_variable_any owners_;  // owners waiting for the helpers of their jobs
    int idleWorkers_ = 0;                 // asleep on idle_
    int signalled_ = 0;                   // of those, woken and not yet up
    std::atomic<bool> stopping_{false};   // changed under the lock
    int waitingOwners_ = 0;
    std::vector<Job*> open_;
    std::vector<std::thread> workers_;
    std::atomic<std::uint64_t> offers_{0};  // jobs offered so far
};

}  // namespace

bool RunParallel(std::size_t count, void (*run)(void*, std::size_t), void* context) noexcept {
    const unsigned threads = ComputeThreads();
    if (count <= 1 || threads <= 1) {
        for (std::size_t item = 0; item < count; ++item) {
            if (StopRequested()) return false;
            run(context, item);
        }
        return true;
    }
    Job job{run, context, count, CurrentStopToken(), nesting.root, nesting.depth, nesting.job};
    if (job.root == nullptr) job.root = &job;
    Pool& pool = Pool::Instance();
    pool.Offer(job, threads);
    RunItems(job);
    pool.Close(job);
    return !job.skipped.load(std::memory_order_relaxed);
}

}  // namespace bignum
