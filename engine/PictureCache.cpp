#include "engine/PictureCache.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "engine/Files.h"
#include "engine/Heap.h"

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

    // Runs job on `count` helpers and on the calling thread, which first does
    // `first` if given; returns when all are done.
    void run(int count, const std::function<void()>& job, const std::function<void()>& first = {}) {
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
        if (first) first();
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

// Work the helpers and the calling thread go through together. An item may
// add more (splitting a big picture adds its parts), which any thread takes
// as soon as they are there.
class PictureCache::WorkQueue {
public:
    void add(std::function<void()> item) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            items_.push_back(std::move(item));
        }
        more_.notify_all();
    }
    // Takes items until none is left and none is running that could add more.
    void work() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            if (next_ < items_.size()) {
                // Items are kept until the end: a running one may add more, which moves them.
                std::function<void()> item = items_[next_++];
                ++running_;
                lock.unlock();
                item();
                lock.lock();
                --running_;
                if (next_ == items_.size() && running_ == 0) more_.notify_all();
            } else if (running_ == 0) {
                return;
            } else {
                more_.wait(lock);
            }
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable more_;
    std::vector<std::function<void()>> items_;
    size_t next_ = 0;
    int running_ = 0;
};

// Threads that decode pictures while the game goes on. Each job is a pending
// texture's file; the threads only decode, and the textures are touched on
// the main thread alone, when it takes the decoded pixels.
class PictureCache::Background {
public:
    struct Job {
        std::shared_ptr<Texture> texture;
        std::string path;
        std::shared_ptr<PictureDecoder> decoder;
        std::shared_ptr<Image> image;
        int state = kWaiting;
    };
    enum : int { kWaiting, kDecoding, kDecoded, kGone };
    using Delivery = std::vector<std::pair<std::shared_ptr<Texture>, std::shared_ptr<Image>>>;

    Background() = default;
    // Started as the worker count asks, and kept.
    void grow(int threads) {
        while (static_cast<int>(threads_.size()) < threads) threads_.emplace_back([this] { serve(); });
    }
    ~Background() {
        drop();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    // New jobs wait for start(), so that the pictures of the next frame can
    // be decoded first, with every core, before the others.
    void add(std::vector<Job> jobs) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& j : jobs) jobs_.push_back(std::make_unique<Job>(std::move(j)));
        held_ = true;
    }
    void start() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!held_) return;
            held_ = false;
        }
        wake_.notify_all();
    }
    bool busy() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return !jobs_.empty();
    }
    // The decoded pixels not yet handed over, each once.
    Delivery takeDecoded() {
        std::lock_guard<std::mutex> lock(mutex_);
        Delivery out;
        for (auto& j : jobs_) {
            if (j->state != kDecoded) continue;
            out.emplace_back(std::move(j->texture), std::move(j->image));
            j->state = kGone;
        }
        if (std::all_of(jobs_.begin(), jobs_.end(), [](const auto& j) { return j->state == kGone; })) {
            jobs_.clear();
            next_ = 0;
        }
        return out;
    }
    // The jobs of these textures that no thread has started, now the caller's to decode.
    std::vector<Job*> claim(const std::unordered_set<const Texture*>& wanted) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Job*> out;
        for (auto& j : jobs_) {
            if (j->state == kWaiting && wanted.count(j->texture.get())) {
                j->state = kDecoding;
                out.push_back(j.get());
            }
        }
        return out;
    }
    void decoded(Job* job, std::shared_ptr<Image> image) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job->image = std::move(image);
            job->state = kDecoded;
        }
        done_.notify_all();
    }
    void waitFor(const std::unordered_set<const Texture*>& wanted) {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] {
            return std::none_of(jobs_.begin(), jobs_.end(), [&](const auto& j) {
                return (j->state == kWaiting || j->state == kDecoding) && wanted.count(j->texture.get());
            });
        });
    }
    // Forgets every job; waits for those being decoded.
    void drop() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (auto& j : jobs_) {
            if (j->state == kWaiting) j->state = kGone;
        }
        done_.wait(lock, [&] {
            return std::none_of(jobs_.begin(), jobs_.end(), [](const auto& j) { return j->state == kDecoding; });
        });
        jobs_.clear();
        next_ = 0;
    }

private:
    void serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return quit_ || (!held_ && next_ < jobs_.size()); });
            if (quit_) return;
            Job* j = jobs_[next_++].get();
            if (j->state != kWaiting) continue;
            j->state = kDecoding;
            std::string path = j->path;
            auto decoder = j->decoder;
            lock.unlock();
            auto image = decoder->decode(path);
            lock.lock();
            j->image = std::move(image);
            j->state = kDecoded;
            done_.notify_all();
        }
    }

    std::vector<std::thread> threads_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::unique_ptr<Job>> jobs_;
    size_t next_ = 0;
    bool held_ = false;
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
    // Workers only decode; the cache itself is touched on this thread.
    if (decoder_) {
        WorkQueue queue;
        for (size_t i = 0; i < paths.size(); ++i) queue.add([&, i] { images[i] = decoder_->decode(paths[i]); });
        share(queue);
    }
    for (size_t i = 0; i < todo.size(); ++i) make(todo[i], std::move(images[i]));
    // Decoding leaves large freed blocks in the threads' heaps, and so do
    // pixels a window let go once it made its textures; give them back.
    if (!todo.empty()) Heap::giveBack();
    size_t cached = 0;
    for (const auto& f : files) cached += textures_.count(f);
    return cached;
}

size_t PictureCache::preloadInBackground(const std::vector<std::string>& files) {
    // With one worker nothing runs beside the calling thread.
    if (!decoder_ || std::min(workers_, kMostWorkers) <= 1) return preload(files);
    std::vector<std::string> now;
    std::vector<Background::Job> jobs;
    std::unordered_set<std::string> listed;
    for (const auto& f : files) {
        if (textures_.count(f) || !listed.insert(f).second) continue;
        std::string p = Files::fullPath(f);
        if (p.empty()) continue;
        // The pack does not change while the game runs: each file is measured once.
        auto known = sizes_.find(p);
        if (known == sizes_.end()) {
            int mw = 0, mh = 0;
            if (!decoder_->measure(p, mw, mh)) {
                now.push_back(f);
                continue;
            }
            known = sizes_.emplace(p, std::make_pair(mw, mh)).first;
        }
        auto [w, h] = known->second;
        auto tex = std::make_shared<Texture>(f, w, h);
        textures_[f] = tex;
        jobs.push_back(Background::Job{tex, p, decoder_, nullptr, Background::kWaiting});
    }
    if (!jobs.empty()) {
        if (!background_) background_ = std::make_unique<Background>();
        background_->grow(std::min(workers_, kMostWorkers) - 1);
        background_->add(std::move(jobs));
    }
    if (!now.empty()) preload(now);
    size_t cached = 0;
    for (const auto& f : files) cached += textures_.count(f);
    return cached;
}

bool PictureCache::pending() const { return background_ && background_->busy(); }

void PictureCache::collect() {
    if (!background_) return;
    background_->start();
    auto delivered = background_->takeDecoded();
    for (auto& [texture, image] : delivered) {
        if (!texture) continue;
        texture->attach(std::move(image));
        if (observer_ && texture->image()) observer_(*texture);
    }
    // The last of a background preload: its scratch memory goes back, as after preload().
    if (!delivered.empty() && !background_->busy()) Heap::giveBack();
}

void PictureCache::finish(const std::vector<Texture*>& textures, const std::function<void()>& meanwhile) {
    std::unordered_set<const Texture*> wanted;
    for (Texture* t : textures) {
        if (t && t->pending()) wanted.insert(t);
    }
    if (!background_ || wanted.empty()) {
        if (meanwhile) meanwhile();
        return;
    }
    std::vector<Background::Job*> mine = background_->claim(wanted);
    const int threads = std::min(workers_, kMostWorkers);
    // Big pictures are split so that a frame waiting for one full-screen
    // picture waits for a share of it on each worker, not all of it on one.
    std::vector<std::unique_ptr<SplitDecode>> splits(mine.size());
    WorkQueue queue;
    for (size_t i = 0; i < mine.size(); ++i) {
        queue.add([&, i] {
            Background::Job* job = mine[i];
            if (threads > 1 && static_cast<long>(job->texture->width()) * job->texture->height() >= kSplitPixels)
                splits[i] = job->decoder->split(job->path);
            if (!splits[i]) {
                background_->decoded(job, job->decoder->decode(job->path));
                return;
            }
            for (int p = 0; p < splits[i]->parts(); ++p) queue.add([&, i, p] { splits[i]->runPart(p); });
        });
    }
    share(queue, meanwhile);
    for (size_t i = 0; i < mine.size(); ++i) {
        if (splits[i]) background_->decoded(mine[i], splits[i]->image());
    }
    background_->waitFor(wanted);
    collect();  // and the rest start
}

void PictureCache::share(WorkQueue& queue, const std::function<void()>& meanwhile) {
    const int threads = std::min(workers_, kMostWorkers);
    if (threads <= 1) {
        if (meanwhile) meanwhile();
        queue.work();
        return;
    }
    if (!helpers_) helpers_ = std::make_unique<Helpers>();
    // The calling thread takes its share rather than wait idle; while it does
    // what it has meanwhile, every worker decodes.
    helpers_->run(
        meanwhile ? threads : threads - 1, [&] { queue.work(); }, meanwhile);
}

std::vector<std::string> PictureCache::names() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : textures_) out.push_back(k);
    return out;
}

void PictureCache::letGo(std::shared_ptr<Texture>& texture) {
    if (texture) {
        if (auto image = texture->takeImage()) removed_.push_back(std::move(image));
    }
}

void PictureCache::removeUnused() {
    collect();
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.use_count() == 1) {
            letGo(it->second);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void PictureCache::removeAll() {
    if (background_) background_->drop();
    for (auto& [name, texture] : textures_) letGo(texture);
    textures_.clear();
}

}  // namespace eng
