// The one pool of worker threads: background jobs in order, shared work on
// every thread and the caller, and with no threads at all everything on the caller.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "engine/WorkerPool.h"

namespace {

TEST(WorkerPool, WithNoThreadsEverythingRunsOnTheCallingThreadAtOnce) {
    eng::WorkerPool pool;
    pool.grow(0);
    EXPECT_EQ(pool.threads(), 0);
    const auto caller = std::this_thread::get_id();
    std::vector<int> order;
    pool.hold();
    pool.post([&] { order.push_back(1); });
    EXPECT_EQ(order, std::vector<int>{1});  // no thread would ever take it later
    bool meanwhileFirst = false;
    std::vector<std::thread::id> ran;
    std::vector<std::function<void()>> items;
    for (int i = 0; i < 3; ++i) {
        items.emplace_back([&, i] {
            ran.push_back(std::this_thread::get_id());
            if (i == 0) pool.add([&] { ran.push_back(std::this_thread::get_id()); });
        });
    }
    pool.share(std::move(items), [&] { meanwhileFirst = ran.empty(); });
    EXPECT_TRUE(meanwhileFirst);
    ASSERT_EQ(ran.size(), 4u);
    for (auto id : ran) EXPECT_EQ(id, caller);
    pool.drain();
}

TEST(WorkerPool, BackgroundJobsWaitWhileHeldThenRunInOrder) {
    eng::WorkerPool pool;
    pool.grow(1);
    std::mutex mutex;
    std::vector<int> order;
    pool.hold();
    for (int i = 1; i <= 5; ++i) {
        pool.post([&, i] {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(i);
        });
    }
    // Shared work still runs while they wait.
    bool shared = false;
    pool.share({[&] { shared = true; }});
    EXPECT_TRUE(shared);
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_TRUE(order.empty());
    }
    pool.drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(WorkerPool, SharedWorkAndWhatItAddsRunOnTheThreadsAndTheCaller) {
    eng::WorkerPool pool;
    pool.grow(3);
    std::mutex mutex;
    std::condition_variable arrived;
    std::set<std::thread::id> threads;
    int ran = 0;
    auto work = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        threads.insert(std::this_thread::get_id());
        ++ran;
        arrived.notify_all();
    };
    std::vector<std::function<void()>> items;
    // The first item adds eight more and waits until a second thread has
    // taken one: the work is shared, not done by whoever came first.
    items.emplace_back([&] {
        for (int k = 0; k < 8; ++k) pool.add(work);
        work();
        std::unique_lock<std::mutex> lock(mutex);
        arrived.wait_for(lock, std::chrono::seconds(20), [&] { return threads.size() > 1; });
    });
    for (int i = 0; i < 7; ++i) items.emplace_back(work);
    pool.share(std::move(items));
    EXPECT_EQ(ran, 16);
    EXPECT_GT(threads.size(), 1u);
}

}  // namespace
