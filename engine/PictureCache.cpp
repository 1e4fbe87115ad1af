#include "engine/PictureCache.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "engine/Files.h"
#include "engine/Heap.h"

namespace eng {

// The pictures being decoded in the background, and how far each has got.
// The pool's threads only decode; the textures are touched on the main
// thread alone, when it takes the decoded pixels.
class PictureCache::Jobs {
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

    void add(const std::shared_ptr<Job>& job) {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(job);
    }
    bool busy() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return !jobs_.empty();
    }
    // A job's turn on a thread of the pool: decodes it unless it was claimed or dropped.
    void decode(Job& job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (job.state != kWaiting) return;
            job.state = kDecoding;
        }
        decoded(job, job.decoder->decode(job.path));
    }
    // The first job no thread has taken, in the order they were added; null if none.
    std::shared_ptr<Job> nextWaiting() const {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& j : jobs_) {
            if (j->state == kWaiting) return j;
        }
        return nullptr;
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
        if (std::all_of(jobs_.begin(), jobs_.end(), [](const auto& j) { return j->state == kGone; })) jobs_.clear();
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
    void decoded(Job& job, std::shared_ptr<Image> image) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job.image = std::move(image);
            job.state = kDecoded;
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
    // Forgets the jobs of these textures: those waiting are never started, and
    // the pixels of those being decoded are thrown away when they arrive.
    void forget(const std::unordered_set<const Texture*>& gone) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& j : jobs_) {
            if (!j->texture || !gone.count(j->texture.get())) continue;
            if (j->state == kWaiting) j->state = kGone;
            j->texture.reset();
        }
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
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable done_;
    std::vector<std::shared_ptr<Job>> jobs_;
};

PictureCache::PictureCache() : jobs_(std::make_unique<Jobs>()) {}

PictureCache::~PictureCache() {
    // The threads first: their jobs point into the cache.
    pool_.reset();
}

void PictureCache::setWorkers(int workers) {
    // The pool is not touched here: its threads may be decoding with a lock
    // the caller holds (a decoder's own), and waiting for them would never end.
    workers_ = workers;
}

WorkerPool& PictureCache::pool() {
    const int wanted = std::min(workers_, kMostWorkers) - 1;  // the calling thread is one of them
    // Fewer than the pool has: what it was given runs, then it makes way for a smaller one.
    if (pool_ && pool_->threads() > std::max(wanted, 0)) {
        pool_->drain();
        collect();
        pool_.reset();
    }
    if (!pool_) pool_ = std::make_unique<WorkerPool>();
    if (wanted > pool_->threads()) Heap::shareOneHeap();
    pool_->grow(wanted);
    return *pool_;
}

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
        std::vector<std::function<void()>> items;
        for (size_t i = 0; i < paths.size(); ++i)
            items.emplace_back([&, i] { images[i] = decoder_->decode(paths[i]); });
        pool().share(std::move(items));
    }
    for (size_t i = 0; i < todo.size(); ++i) make(todo[i], std::move(images[i]));
    // Decoding leaves large freed blocks in the threads' heaps, and so do
    // pixels a window let go once it made its textures.
    if (!todo.empty()) Heap::giveBack();
    size_t cached = 0;
    for (const auto& f : files) cached += textures_.count(f);
    return cached;
}

size_t PictureCache::preloadInBackground(const std::vector<std::string>& files) {
    // With one worker nothing runs beside the calling thread: it decodes
    // now, or in slices between frames.
    const bool threads = std::min(workers_, kMostWorkers) > 1;
    if (!decoder_ || (!threads && slice_ <= 0)) return preload(files);
    std::vector<std::string> now;
    std::vector<std::shared_ptr<Jobs::Job>> jobs;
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
        jobs.push_back(std::make_shared<Jobs::Job>(Jobs::Job{tex, p, decoder_, nullptr, Jobs::kWaiting}));
    }
    if (!jobs.empty() && !threads) {
        // decodeSlice() takes them, a few each frame.
        for (auto& job : jobs) jobs_->add(job);
    } else if (!jobs.empty()) {
        // They wait for collect(), so that the pictures of the next frame can
        // be decoded first, with every core, before the others.
        WorkerPool& workers = pool();
        workers.hold();
        for (auto& job : jobs) {
            jobs_->add(job);
            workers.post([this, job] { jobs_->decode(*job); });
        }
    }
    if (!now.empty()) preload(now);
    size_t cached = 0;
    for (const auto& f : files) cached += textures_.count(f);
    return cached;
}

void PictureCache::decodeSlice() {
    if (slice_ <= 0 || std::min(workers_, kMostWorkers) > 1) return;
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(slice_));
    bool any = false;
    while (auto job = jobs_->nextWaiting()) {
        if (any && Clock::now() >= end) break;
        jobs_->decode(*job);
        any = true;
    }
    if (any) collect();
}

bool PictureCache::pending() const { return jobs_->busy(); }

void PictureCache::collect() {
    if (pool_) pool_->resume();
    auto delivered = jobs_->takeDecoded();
    for (auto& [texture, image] : delivered) {
        if (!texture) {
            // Removed while it decoded: freed with the others removed.
            if (image) removed_.push_back(std::move(image));
            continue;
        }
        texture->attach(std::move(image));
        if (observer_ && texture->image()) observer_(*texture);
    }
    // The last of a background preload: its scratch memory goes back, as after preload().
    if (!delivered.empty() && !jobs_->busy()) Heap::giveBack();
}

void PictureCache::finish(const std::vector<Texture*>& textures, const std::function<void()>& meanwhile) {
    std::unordered_set<const Texture*> wanted;
    for (Texture* t : textures) {
        if (t && t->pending()) wanted.insert(t);
    }
    if (wanted.empty()) {
        if (meanwhile) meanwhile();
        return;
    }
    std::vector<Jobs::Job*> mine = jobs_->claim(wanted);
    WorkerPool& threads = pool();
    // Big pictures are split so that a frame waiting for one full-screen
    // picture waits for a share of it on each worker, not all of it on one.
    std::vector<std::unique_ptr<SplitDecode>> splits(mine.size());
    std::vector<std::function<void()>> items;
    for (size_t i = 0; i < mine.size(); ++i) {
        items.emplace_back([&, i] {
            Jobs::Job* job = mine[i];
            if (threads.threads() > 0 &&
                static_cast<long>(job->texture->width()) * job->texture->height() >= kSplitPixels)
                splits[i] = job->decoder->split(job->path);
            if (!splits[i]) {
                jobs_->decoded(*job, job->decoder->decode(job->path));
                return;
            }
            for (int p = 0; p < splits[i]->parts(); ++p) threads.add([&, i, p] { splits[i]->runPart(p); });
        });
    }
    threads.share(std::move(items), meanwhile);
    for (size_t i = 0; i < mine.size(); ++i) {
        if (splits[i]) jobs_->decoded(*mine[i], splits[i]->image());
    }
    jobs_->waitFor(wanted);
    collect();  // and the rest start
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

void PictureCache::freeRemoved() {
    if (removed_.empty()) return;
    // Handing tens of megabytes back takes long enough to hold up a frame:
    // a background job, after the next scene's own decoding.
    auto images = std::make_shared<std::vector<std::shared_ptr<Image>>>(std::move(removed_));
    removed_.clear();
    auto free = [images] {
        images->clear();
        Heap::giveBack();
    };
    // Without workers it runs here and now.
    pool().post(std::move(free));
}

void PictureCache::waitForRelease() {
    freeRemoved();
    pool().drain();
}

void PictureCache::remove(const std::vector<std::string>& files) {
    std::unordered_set<const Texture*> gone;
    std::vector<std::shared_ptr<Texture>> held;
    for (const auto& f : files) {
        auto it = textures_.find(f);
        if (it == textures_.end()) continue;
        gone.insert(it->second.get());
        held.push_back(std::move(it->second));
        textures_.erase(it);
    }
    if (gone.empty()) return;
    jobs_->forget(gone);
    for (auto& texture : held) letGo(texture);
}

void PictureCache::removeAll() {
    jobs_->drop();
    for (auto& [name, texture] : textures_) letGo(texture);
    textures_.clear();
}

}  // namespace eng
