/*
 * Queues images under a mutex and drops the references on one worker thread, so that the caller
 * does not pay for the freeing. add() hands images over and wakes serve(), which takes the queue a
 * batch at a time; wait() and the destructor both rely on it running the queue dry.
 */
#include "engine/PixelRelease.h"

#include "engine/Heap.h"

namespace eng {

PixelRelease::~PixelRelease() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void PixelRelease::add(std::vector<std::shared_ptr<Image>> images, bool onThread) {
    if (images.empty()) return;
    if (!onThread) {
        images.clear();
        Heap::giveBack();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& i : images) queue_.push_back(std::move(i));
        // Started on first use: most caches in tests never let anything go.
        if (!thread_.joinable()) thread_ = std::thread([this] { serve(); });
    }
    wake_.notify_all();
}

void PixelRelease::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !freeing_; });
}

void PixelRelease::serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
        if (queue_.empty()) return;  // quitting with nothing left
        std::vector<std::shared_ptr<Image>> batch;
        batch.swap(queue_);
        // The queue is already empty while the batch is still being freed, so without this flag
        // wait() would return too early.
        freeing_ = true;
        lock.unlock();
        batch.clear();
        // Freed blocks stay with the process until trimmed.
        Heap::giveBack();
        lock.lock();
        freeing_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
}

}  // namespace eng
