#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

// The threads that work beside the calling thread, kept for the life of
// their owner (the picture cache), so a scene switch starts none. Two kinds
// of work: background jobs, taken in order, and work that the calling thread
// waits for, which every thread takes first and the caller shares.
//
// Zero threads is allowed (a browser page without shared memory has none):
// then a background job runs at once on the calling thread, and so does all
// shared work.
class WorkerPool {
public:
    WorkerPool() = default;
    // Waits for the jobs running; those not started are dropped.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Starts threads until there are `count`; never stops any.
    void grow(int count);
    int threads() const { return static_cast<int>(threads_.size()); }

    // A background job, run after those posted before it.
    void post(std::function<void()> job);
    // Background jobs wait from hold() until resume(): the work a frame waits for goes first.
    void hold();
    void resume();
    // Returns once every background job posted so far has run (resuming them).
    void drain();

    // Runs `items`, and whatever they add(), on every thread and this one,
    // before any background job; `meanwhile` runs here first, and `between`
    // here between the items this thread runs and whenever another thread
    // has run one. Returns when all have run.
    void share(std::vector<std::function<void()>> items, const std::function<void()>& meanwhile = {},
               const std::function<void()>& between = {});
    // Adds an item to the shared work running now; from within an item.
    void add(std::function<void()> item);

    // Run by each thread as it ends: a library that keeps per-thread state for
    // threads it did not start (a decoder's error text, say) lets it go there.
    static void atThreadEnd(void (*fn)());

private:
    void serve();
    static void (*threadEnd_)();
    // Runs the next shared item, with the lock held on entry and exit; false if none.
    bool runShared(std::unique_lock<std::mutex>& lock);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<std::function<void()>> background_;
    int backgroundRunning_ = 0;
    bool held_ = false;
    std::vector<std::function<void()>> shared_;
    size_t nextShared_ = 0;
    int sharedRunning_ = 0;
    bool watching_ = false;  // the caller wants to hear of every shared item done
    bool quit_ = false;
};

}  // namespace eng
