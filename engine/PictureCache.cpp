#include "engine/PictureCache.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "engine/Files.h"

namespace eng {

// Threads that help the calling thread decode. They are started once and
// kept for the life of the cache: a scene switch then starts no threads, and
// what a decoder keeps per thread (such as its last error) is kept once, not
// lost with each thread that ends.
class PictureCache::Helpers {
public:
    ~Helpers() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

    // Runs job on the calling thread and on `count` helpers at once; returns when all are done.
    void run(int count, const std::function<void()>& job) {
        while (static_cast<int>(threads_.size()) < count) {
            size_t id = threads_.size();
            threads_.emplace_back([this, id] { serve(id); });
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = &job;
            wanted_ = static_cast<size_t>(count);
            busy_ = count;
            ++batch_;
        }
        wake_.notify_all();
        job();
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0; });
        job_ = nullptr;
    }

private:
    void serve(size_t id) {
        unsigned long seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return quit_ || batch_ != seen; });
            if (quit_) return;
            seen = batch_;
            if (id >= wanted_) continue;
            const std::function<void()>* job = job_;
            lock.unlock();
            (*job)();
            lock.lock();
            if (--busy_ == 0) done_.notify_one();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void()>* job_ = nullptr;
    size_t wanted_ = 0;
    int busy_ = 0;
    unsigned long batch_ = 0;
    bool quit_ = false;
};

PictureCache::PictureCache() = default;
PictureCache::~PictureCache() = default;

int PictureCache::defaultWorkers() {
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, 4);
}

std::shared_ptr<Texture> PictureCache::make(const std::string& file, std::shared_ptr<Image> image) {
    if (!image) return nullptr;
    auto tex = std::make_shared<Texture>(file, std::move(image));
    textures_[file] = tex;
    if (observer_) observer_(*tex);
    return tex;
}

std::shared_ptr<Texture> PictureCache::load(const std::string& file) {
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second;
    if (!decoder_) return nullptr;
    std::string path = Files::fullPath(file);
    if (path.empty()) return nullptr;
    return make(file, decoder_->decode(path));
}

size_t PictureCache::preload(const std::vector<std::string>& files) {
    std::vector<std::string> todo;
    std::vector<std::string> paths;
    std::unordered_set<std::string> listed;
    for (const auto& f : files) {
        if (textures_.count(f) || !listed.insert(f).second) continue;
        std::string p = Files::fullPath(f);
        if (p.empty()) continue;
        todo.push_back(f);
        paths.push_back(p);
    }
    std::vector<std::shared_ptr<Image>> images(todo.size());
    if (decoder_) {
        // Workers only decode; the cache itself is touched on this thread,
        // which decodes alongside them rather than wait idle.
        std::atomic<size_t> next{0};
        std::function<void()> work = [&] {
            for (size_t i; (i = next.fetch_add(1)) < paths.size();) images[i] = decoder_->decode(paths[i]);
        };
        int n = std::min({workers_, kMostWorkers, static_cast<int>(todo.size())});
        if (n <= 1) {
            work();
        } else {
            if (!helpers_) helpers_ = std::make_unique<Helpers>();
            helpers_->run(n - 1, work);
        }
    }
    for (size_t i = 0; i < todo.size(); ++i) make(todo[i], std::move(images[i]));
    size_t cached = 0;
    for (const auto& f : files) cached += textures_.count(f);
    return cached;
}

std::vector<std::string> PictureCache::names() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : textures_) out.push_back(k);
    return out;
}

void PictureCache::removeUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.use_count() == 1) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void PictureCache::removeAll() { textures_.clear(); }

}  // namespace eng
