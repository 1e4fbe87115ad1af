#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Image.h"

namespace eng {

// Frees decoded pixels on a thread of its own. A scene that leaves lets go of
// tens of megabytes, and handing them back to the system takes long enough
// to hold up the next scene's first frame.
class PixelRelease {
public:
    PixelRelease() = default;
    // Frees what is still queued, then the thread ends.
    ~PixelRelease();
    PixelRelease(const PixelRelease&) = delete;
    PixelRelease& operator=(const PixelRelease&) = delete;

    // Pixels someone else still holds stay alive with them. Without
    // `onThread` they are freed here and now, and no thread is started.
    void add(std::vector<std::shared_ptr<Image>> images, bool onThread = true);
    // Returns once everything given so far is freed.
    void wait();

private:
    void serve();

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::vector<std::shared_ptr<Image>> queue_;
    bool freeing_ = false;
    bool quit_ = false;
};

}  // namespace eng
