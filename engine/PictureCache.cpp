#include "engine/PictureCache.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <tuple>
#include <unordered_set>

#include "engine/Files.h"
#include "engine/Heap.h"

namespace eng {

namespace {
// Asleep: listed for later, decoded once asked for.
enum JobState : int { kAsleep, kWaiting, kDecoding, kDecoded, kGone };
}  // namespace

// A picture to decode in the background.
struct PictureCache::Job {
    std::shared_ptr<Texture> texture;
    std::string path;
    std::shared_ptr<PictureDecoder> decoder;
    std::shared_ptr<Image> image;
    int state = kWaiting;
    bool ahead = false;  // for a scene that may come next, not the one running
};

// The pictures being decoded in the background, and how far each has got.
// The pool's threads only decode; the textures are touched on the main
// thread alone, when it takes the decoded pixels.
class PictureCache::Jobs {
public:
    using Job = PictureCache::Job;
    using Delivery = std::vector<std::pair<std::shared_ptr<Texture>, std::shared_ptr<Image>>>;

    void add(const std::shared_ptr<Job>& job) {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(job);
    }
    // The running scene's pictures still to come; not those ahead, nor those
    // let go, nor those asleep.
    bool busy() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::any_of(jobs_.begin(), jobs_.end(),
                           [](const auto& j) { return j->texture && !j->ahead && j->state != kAsleep; });
    }
    // The asleep jobs of these textures, waiting now: the caller starts them.
    std::vector<std::shared_ptr<Job>> wake(const std::unordered_set<const Texture*>& asked) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::shared_ptr<Job>> out;
        for (auto& j : jobs_) {
            if (j->state == kAsleep && asked.count(j->texture.get())) {
                j->state = kWaiting;
                out.push_back(j);
            }
        }
        return out;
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
            if (j->state == kWaiting && !j->ahead) return j;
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
            if ((j->state == kWaiting || j->state == kAsleep) && wanted.count(j->texture.get())) {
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
    // Waits until one of these is decoded and not yet handed over, or none is
    // left to come; false when none is.
    bool waitForNext(const std::unordered_set<const Texture*>& wanted) {
        std::unique_lock<std::mutex> lock(mutex_);
        bool decoded = false, left = false;
        done_.wait(lock, [&] {
            decoded = left = false;
            for (const auto& j : jobs_) {
                if (!j->texture || !wanted.count(j->texture.get())) continue;
                decoded = decoded || j->state == kDecoded;
                left = left || j->state == kWaiting || j->state == kDecoding;
            }
            return decoded || !left;
        });
        return decoded || left;
    }
    // Forgets the jobs of these textures: those waiting are never started, and
    // the pixels of those being decoded are thrown away when they arrive.
    void forget(const std::unordered_set<const Texture*>& gone) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& j : jobs_) {
            if (!j->texture || !gone.count(j->texture.get())) continue;
            if (j->state == kWaiting || j->state == kAsleep) j->state = kGone;
            j->texture.reset();
        }
    }
    // Forgets every job but those ahead, as forget() does: a scene leaving
    // does not wait for the decodes it started.
    void drop() {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& j : jobs_) {
            if (j->ahead) continue;
            if (j->state == kWaiting || j->state == kAsleep) j->state = kGone;
            j->texture.reset();
        }
    }
    // A job ahead becomes the running scene's.
    void adopt(const Texture* texture) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& j : jobs_) {
            if (j->texture.get() == texture) j->ahead = false;
        }
    }
    // Jobs ahead not yet handed over: those no thread has started, and how many there are in all.
    std::vector<const Texture*> waitingAhead(int& unfinished) const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<const Texture*> out;
        unfinished = 0;
        for (const auto& j : jobs_) {
            if (!j->ahead || !j->texture || j->state == kGone) continue;
            if (j->state == kWaiting) out.push_back(j->texture.get());
            if (j->state != kDecoded) ++unfinished;
        }
        return out;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable done_;
    std::vector<std::shared_ptr<Job>> jobs_;
};

// Without threads: the picture ahead being decoded a part at a time.
struct PictureCache::AheadParts {
    std::shared_ptr<Jobs::Job> job;
    std::unique_ptr<SplitDecode> split;
    int next = 0;
};

namespace {

long long bytesOf(const Texture& t) { return 4ll * t.width() * t.height(); }

}  // namespace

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
    if (auto ahead = adopt(file)) return ahead;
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
        if (textures_.count(f) || adopt(f) || !listed.insert(f).second) continue;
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

std::vector<std::shared_ptr<PictureCache::Job>> PictureCache::placeholders(const std::vector<std::string>& files,
                                                                           std::vector<std::string>& unmeasured) {
    std::vector<std::shared_ptr<Jobs::Job>> jobs;
    std::unordered_set<std::string> listed;
    for (const auto& f : files) {
        if (textures_.count(f) || adopt(f) || !listed.insert(f).second) continue;
        std::string p = Files::fullPath(f);
        if (p.empty()) continue;
        int w = 0, h = 0;
        if (!sizeOf(p, w, h)) {
            unmeasured.push_back(f);
            continue;
        }
        auto tex = std::make_shared<Texture>(f, w, h);
        textures_[f] = tex;
        jobs.push_back(std::make_shared<Jobs::Job>(Jobs::Job{tex, p, decoder_, nullptr, kWaiting}));
    }
    return jobs;
}

void PictureCache::start(const std::vector<std::shared_ptr<Job>>& jobs) {
    // They wait for collect(), so that the pictures of the next frame can be
    // decoded first, with every core, before the others.
    WorkerPool& workers = pool();
    workers.hold();
    for (const auto& job : jobs) workers.post([this, job] { jobs_->decode(*job); });
}

size_t PictureCache::preloadInBackground(const std::vector<std::string>& files) {
    wake(files);
    // With one worker nothing runs beside the calling thread: it decodes
    // now, or in slices between frames.
    const bool threads = std::min(workers_, kMostWorkers) > 1;
    if (!decoder_ || (!threads && slice_ <= 0)) return preload(files);
    std::vector<std::string> now;
    auto jobs = placeholders(files, now);
    for (const auto& job : jobs) jobs_->add(job);
    // Without threads decodeSlice() takes them, a few each frame.
    if (threads && !jobs.empty()) start(jobs);
    if (!now.empty()) preload(now);
    keepWithinBudget();
    size_t cached = 0;
    for (const auto& f : files) cached += textures_.count(f);
    return cached;
}

size_t PictureCache::preloadLater(const std::vector<std::string>& files) {
    if (!decoder_) return 0;
    // Those whose size cannot be told are decoded when loaded, as if never listed.
    std::vector<std::string> unmeasured;
    for (auto& job : placeholders(files, unmeasured)) {
        job->state = kAsleep;
        jobs_->add(job);
        later_.insert(job->texture->file());
        asleep_.insert(job->texture->file());
    }
    keepWithinBudget();
    size_t cached = 0;
    for (const auto& f : files) cached += textures_.count(f);
    return cached;
}

bool PictureCache::listedLater(const std::string& file) const {
    return later_.count(file) != 0 && textures_.count(file) != 0;
}

bool PictureCache::sleeping(const std::string& file) const {
    auto it = textures_.find(file);
    // One a frame drew was decoded without being asked for.
    return it != textures_.end() && it->second->pending() && asleep_.count(file) != 0;
}

void PictureCache::wake(const std::vector<std::string>& files) {
    if (asleep_.empty()) return;
    std::unordered_set<const Texture*> asked;
    for (const auto& f : files) {
        auto it = textures_.find(f);
        if (it == textures_.end() || !asleep_.erase(f)) continue;
        if (it->second->pending()) asked.insert(it->second.get());
    }
    if (asked.empty()) return;
    auto woken = jobs_->wake(asked);
    if (woken.empty()) return;
    if (std::min(workers_, kMostWorkers) > 1) {
        start(woken);
    } else if (slice_ <= 0) {
        // Without threads or slices a preload decodes at once.
        std::vector<Texture*> now;
        for (const auto& job : woken) now.push_back(job->texture.get());
        finish(now);
    }
    // With slices, decodeSlice() takes them now that they wait.
}

void PictureCache::decodeSlice() {
    if (slice_ <= 0 || std::min(workers_, kMostWorkers) > 1) return;
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(slice_));
    bool any = false;
    while (auto job = jobs_->nextWaiting()) {
        if (any && Clock::now() >= end) break;
        // A picture ahead that the scene took goes on a part at a time.
        if (!aheadParts_ || aheadParts_->job != job || !runAheadPart()) jobs_->decode(*job);
        any = true;
    }
    if (any) collect();
}

bool PictureCache::pending() const { return jobs_->busy(); }

void PictureCache::collect() {
    if (pool_ && !firstFrameDue_) pool_->resume();
    // The last of a background preload: its scratch memory goes back, as after preload().
    if (handOver() && !jobs_->busy()) Heap::giveBack();
}

bool PictureCache::handOver() {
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
    return !delivered.empty();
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
    std::vector<int> from(mine.size(), 0);
    for (size_t i = 0; i < mine.size(); ++i) {
        // Begun ahead a part at a time: the parts done are kept.
        if (aheadParts_ && aheadParts_->job.get() == mine[i]) {
            splits[i] = std::move(aheadParts_->split);
            from[i] = aheadParts_->next;
            aheadParts_.reset();
        }
    }
    // Parts of each split picture still to run; -1 until it is split.
    std::vector<std::atomic<int>> left(mine.size());
    for (auto& l : left) l = -1;
    std::vector<bool> delivered(mine.size(), false);
    auto deliverSplits = [&] {
        for (size_t i = 0; i < mine.size(); ++i) {
            if (delivered[i] || left[i].load() != 0) continue;
            delivered[i] = true;
            jobs_->decoded(*mine[i], splits[i]->image());
        }
    };
    std::vector<std::function<void()>> items;
    for (size_t i = 0; i < mine.size(); ++i) {
        items.emplace_back([&, i] {
            Jobs::Job* job = mine[i];
            if (!splits[i] && threads.threads() > 0 &&
                static_cast<long>(job->texture->width()) * job->texture->height() >= kSplitPixels)
                splits[i] = job->decoder->split(job->path);
            if (!splits[i]) {
                jobs_->decoded(*job, job->decoder->decode(job->path));
                return;
            }
            left[i] = splits[i]->parts() - from[i];
            for (int p = from[i]; p < splits[i]->parts(); ++p) {
                threads.add([&, i, p] {
                    splits[i]->runPart(p);
                    --left[i];
                });
            }
        });
    }
    // Each picture goes to its texture (and the window's copy) as it comes,
    // while the others decode: the frame waits for the last one's upload only.
    threads.share(std::move(items), meanwhile, [&] {
        deliverSplits();
        handOver();
    });
    deliverSplits();
    do {
        handOver();
    } while (jobs_->waitForNext(wanted));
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
            later_.erase(it->first);
            asleep_.erase(it->first);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void PictureCache::freeRemoved() {
    leaving_.clear();
    firstFrameDue_ = false;  // should no frame have been drawn since the switch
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
    // Decodes let go of while they ran end first; their pixels go with the rest.
    pool().drain();
    collect();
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
        later_.erase(f);
        asleep_.erase(f);
    }
    if (gone.empty()) return;
    jobs_->forget(gone);
    for (auto& texture : held) letGo(texture);
}

void PictureCache::removeAll() {
    jobs_->drop();
    // Letting the window's copies go holds up a switch by milliseconds: they
    // go after the next scene's first frame (freeRemoved), unless they do not
    // fit beside what it holds (settleAhead).
    for (auto& [name, texture] : textures_) {
        letGo(texture);
        leaving_.push_back(std::move(texture));
    }
    textures_.clear();
    later_.clear();
    asleep_.clear();
}

bool PictureCache::sizeOf(const std::string& path, int& width, int& height) {
    // The pack does not change while the game runs: each file is measured once.
    auto known = sizes_.find(path);
    if (known == sizes_.end()) {
        if (!decoder_->measure(path, width, height)) return false;
        known = sizes_.emplace(path, std::make_pair(width, height)).first;
    }
    std::tie(width, height) = known->second;
    return true;
}

std::shared_ptr<Texture> PictureCache::adopt(const std::string& file) {
    auto it = ahead_.find(file);
    if (it == ahead_.end()) return nullptr;
    std::shared_ptr<Texture> texture = std::move(it->second);
    ahead_.erase(it);
    // One that could not be decoded is treated as never seen.
    if (texture->failed()) return nullptr;
    jobs_->adopt(texture.get());
    textures_[file] = texture;
    return texture;
}

void PictureCache::dropAhead(const std::string& file) {
    auto it = ahead_.find(file);
    if (it == ahead_.end()) return;
    std::shared_ptr<Texture> texture = std::move(it->second);
    ahead_.erase(it);
    if (aheadParts_ && aheadParts_->job->texture == texture) aheadParts_.reset();
    jobs_->forget({texture.get()});
    letGo(texture);
}

long long PictureCache::heldBytes() const {
    long long used = 0;
    for (const auto& [name, texture] : textures_) {
        // Listed for later and not asked for: no pixels yet, and perhaps never all at once.
        if (!texture->pending() || !asleep_.count(name)) used += bytesOf(*texture);
    }
    for (const auto& [name, texture] : ahead_) used += bytesOf(*texture);
    return used;
}

void PictureCache::keepWithinBudget() {
    if (ahead_.empty()) return;
    long long used = heldBytes();
    while (used > kAheadBudget && !ahead_.empty()) {
        // Those no longer listed go first, then the last listed.
        std::string victim = ahead_.begin()->first;
        for (auto it = aheadList_.rbegin(); it != aheadList_.rend(); ++it) {
            if (ahead_.count(*it)) {
                victim = *it;
                break;
            }
        }
        for (const auto& [name, texture] : ahead_) {
            if (std::find(aheadList_.begin(), aheadList_.end(), name) == aheadList_.end()) victim = name;
        }
        used -= bytesOf(*ahead_.at(victim));
        dropAhead(victim);
    }
}

bool PictureCache::runAheadPart() {
    if (!aheadParts_) return false;
    AheadParts& a = *aheadParts_;
    a.split->runPart(a.next++);
    if (a.next < a.split->parts()) return true;
    std::unique_ptr<AheadParts> done = std::move(aheadParts_);
    if (!jobs_->claim({done->job->texture.get()}).empty()) jobs_->decoded(*done->job, done->split->image());
    collect();
    return true;
}

bool PictureCache::decodeAhead() {
    if (!decoder_ || aheadList_.empty()) return false;
    collect();
    // The running scene's own pictures come first.
    if (jobs_->busy()) return true;
    keepWithinBudget();
    const bool threads = std::min(workers_, kMostWorkers) > 1;
    if (!threads && runAheadPart()) return true;
    int running = 0;
    jobs_->waitingAhead(running);
    // One beside each worker, so that what a touch asks for waits for little.
    const int most = threads ? std::min(workers_, kMostWorkers) - 1 : 1;
    long long used = heldBytes();
    for (const auto& file : aheadList_) {
        if (running >= most) return true;
        if (textures_.count(file) || ahead_.count(file)) continue;
        std::string path = Files::fullPath(file);
        int w = 0, h = 0;
        if (path.empty() || !sizeOf(path, w, h)) continue;
        auto texture = std::make_shared<Texture>(file, w, h);
        if (used + bytesOf(*texture) > kAheadBudget) continue;
        used += bytesOf(*texture);
        ahead_[file] = texture;
        auto job = std::make_shared<Jobs::Job>(Jobs::Job{texture, path, decoder_, nullptr, kWaiting, true});
        jobs_->add(job);
        ++running;
        if (threads) {
            pool().post([this, job] { jobs_->decode(*job); });
            continue;
        }
        // Without threads, a part now and the others at the next calls.
        if (auto split = decoder_->split(path)) {
            aheadParts_ = std::make_unique<AheadParts>(AheadParts{job, std::move(split), 0});
            runAheadPart();
        } else {
            jobs_->decode(*job);
            collect();
        }
        return true;
    }
    return running > 0;
}

void PictureCache::stopAhead() {
    int unfinished = 0;
    for (const Texture* texture : jobs_->waitingAhead(unfinished)) {
        // Without threads the one waiting is the picture in parts: it goes on at the next rest.
        if (aheadParts_ && aheadParts_->job->texture.get() == texture) continue;
        dropAhead(texture->file());
    }
}

void PictureCache::settleAhead(const std::vector<Texture*>& firstFrame) {
    std::vector<std::string> unlisted;
    for (const auto& [name, texture] : ahead_) {
        if (std::find(aheadList_.begin(), aheadList_.end(), name) == aheadList_.end()) unlisted.push_back(name);
    }
    for (const auto& name : unlisted) {
        // Their window copies go with the left scene's, after the first frame.
        leaving_.push_back(ahead_.at(name));
        dropAhead(name);
    }
    keepWithinBudget();
    firstFrameDue_ = true;
    long long needed = 0;
    for (const auto& texture : leaving_) needed += bytesOf(*texture);
    for (const auto& [name, texture] : ahead_) needed += bytesOf(*texture);
    for (const auto& [name, texture] : textures_) {
        if (!texture->pending()) needed += bytesOf(*texture);
    }
    std::unordered_set<const Texture*> counted;
    for (const Texture* texture : firstFrame) {
        if (texture && texture->pending() && counted.insert(texture).second) needed += bytesOf(*texture);
    }
    // What does not fit goes now, as few copies as may be: the smallest that
    // makes room, else the largest, and again.
    while (needed > kAheadBudget && !leaving_.empty()) {
        const long long over = needed - kAheadBudget;
        auto victim = leaving_.begin();
        for (auto it = leaving_.begin(); it != leaving_.end(); ++it) {
            const long long bytes = bytesOf(**it), chosen = bytesOf(**victim);
            const bool room = bytes >= over, chosenRoom = chosen >= over;
            if (room != chosenRoom ? room : (room ? bytes < chosen : bytes > chosen)) victim = it;
        }
        needed -= bytesOf(**victim);
        leaving_.erase(victim);
    }
}

}  // namespace eng
