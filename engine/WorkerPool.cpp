/*
 * Runs queued background jobs and a batch of shared items on the same threads. Workers prefer
 * shared items, and the thread calling share() works through them too. One mutex guards both lists
 * and their running counts; wake_ signals new work, done_ signals finished work. Jobs and items
 * run with the mutex released, so they may queue more.
 */
#include "engine/WorkerPool.h"

namespace eng {

WorkerPool::~WorkerPool() {
    // Jobs not yet started are dropped unrun, and destroyed outside the lock once the threads have
    // been joined.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        dropped.swap(background_);
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void WorkerPool::grow(int count) {
    while (threads() < count) threads_.emplace_back([this] { serve(); });
}

void WorkerPool::post(std::function<void()> job) {
    // Without threads the job runs here before post() returns, even while the pool is held.
    if (threads_.empty()) {
        job();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        background_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerPool::hold() {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = true;
}

void WorkerPool::resume() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!held_) return;
        held_ = false;
    }
    wake_.notify_all();
}

void WorkerPool::drain() {
    // Held jobs would not be taken by workers, so the wait below could not end.
    resume();
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return background_.empty() && backgroundRunning_ == 0; });
}

bool WorkerPool::runShared(std::unique_lock<std::mutex>& lock) {
    if (nextShared_ >= shared_.size()) return false;
    // Copied: a running item may add more, which moves the others.
    std::function<void()> item = shared_[nextShared_++];
    ++sharedRunning_;
    lock.unlock();
    item();
    item = nullptr;
    lock.lock();
    --sharedRunning_;
    // With a between callback each finished item wakes share(); otherwise only the end of the
    // batch does.
    if (watching_ || (nextShared_ == shared_.size() && sharedRunning_ == 0)) done_.notify_all();
    return true;
}

void WorkerPool::share(std::vector<std::function<void()>> items, const std::function<void()>& meanwhile,
                       const std::function<void()>& between) {
    std::unique_lock<std::mutex> lock(mutex_);
    shared_ = std::move(items);
    nextShared_ = 0;
    watching_ = static_cast<bool>(between);
    lock.unlock();
    wake_.notify_all();
    // While this thread does what it has meanwhile, every worker takes its share.
    if (meanwhile) meanwhile();
    lock.lock();
    for (;;) {
        if (between) {
            lock.unlock();
            between();
            lock.lock();
        }
        if (runShared(lock)) continue;
        // An empty list is not enough to stop, since an item still running may add more.
        if (sharedRunning_ == 0) break;
        done_.wait(lock);
    }
    shared_.clear();
    nextShared_ = 0;
    watching_ = false;
}

void WorkerPool::add(std::function<void()> item) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        shared_.push_back(std::move(item));
    }
    wake_.notify_all();
}

void (*WorkerPool::threadEnd_)() = nullptr;

void WorkerPool::atThreadEnd(void (*fn)()) { threadEnd_ = fn; }

void WorkerPool::serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Holding blocks background jobs alone; shared items still wake the workers.
        wake_.wait(lock, [this] { return quit_ || nextShared_ < shared_.size() || (!held_ && !background_.empty()); });
        if (quit_) {
            lock.unlock();
            if (threadEnd_) threadEnd_();
            return;
        }
        if (runShared(lock)) continue;
        // With no shared item left, the wait's condition guarantees a background job here, as the
        // lock has been kept since.
        std::function<void()> job = std::move(background_.front());
        background_.pop_front();
        ++backgroundRunning_;
        lock.unlock();
        job();
        // Frees what the job captured while unlocked and before the count drops, so drain()
        // returns after that too.
        job = nullptr;
        lock.lock();
        --backgroundRunning_;
        if (background_.empty() && backgroundRunning_ == 0) done_.notify_all();
    }
}

}  // namespace eng
