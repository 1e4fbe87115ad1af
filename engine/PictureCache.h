#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/Image.h"
#include "engine/Texture.h"
#include "engine/WorkerPool.h"

namespace eng {

// Pictures by their asset name. Scenes empty it when they leave.
class PictureCache {
public:
    PictureCache();
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    void setDecoder(std::shared_ptr<PictureDecoder> decoder) {
        decoder_ = std::move(decoder);
        sizes_.clear();
    }
    // Told of every texture as it is cached, on the main thread: a window
    // makes its own copy there and may let the decoded pixels go.
    void setTextureObserver(std::function<void(Texture&)> observer) { observer_ = std::move(observer); }
    PictureDecoder* decoder() const { return decoder_.get(); }
    // Threads that decode during preload, the calling thread included; 0 or 1
    // decodes on the calling thread alone, and starts no thread at all (what
    // a browser page without shared memory needs). The cache itself is only touched there.
    void setWorkers(int workers);
    int workers() const { return workers_; }
    // Without threads (0 or 1 workers) a background preload decodes at once,
    // unless given a slice: then it decodes what a frame draws when it is
    // drawn, and the rest in list order between frames, in slices of about
    // this many seconds (one picture at least) each tick. A page wants its
    // first frame on screen before the rest of the scene is decoded.
    void setSlice(double seconds) { slice_ = seconds; }
    double slice() const { return slice_; }
    // What play should use: up to four, as many as the machine has cores.
    static int defaultWorkers();
    // More than this many decoding threads are never started.
    static constexpr int kMostWorkers = 16;
    // A picture a frame waits for is decoded in parts from this size on.
    static constexpr long kSplitPixels = 512 * 384;

    // The cached texture, decoding the file on first use; null if it cannot be read.
    std::shared_ptr<Texture> load(const std::string& file);
    // Decodes every listed file not yet cached; returns how many are cached afterwards.
    size_t preload(const std::vector<std::string>& files);
    // Caches every listed file at once with its size known and its pixels to
    // come: the workers decode them in the background, in list order, while
    // the calling thread goes on. A picture drawn before its pixels arrive
    // is decoded then (the director decodes those of a frame together, big
    // ones in parts on every worker). Files whose size cannot be told
    // cheaply are decoded now, as by preload.
    size_t preloadInBackground(const std::vector<std::string>& files);
    // Caches every listed file with its size known, as preloadInBackground
    // does, but decodes none until it is asked for: listed again by
    // preloadInBackground, or drawn. What shows a few at a time (the frames
    // of a long animation) holds only those asked for.
    size_t preloadLater(const std::vector<std::string>& files);
    // Cached by preloadLater, asked for since or not.
    bool listedLater(const std::string& file) const;
    // Cached by preloadLater and not asked for yet: no pixels, and none coming.
    bool sleeping(const std::string& file) const;
    // Hands pixels decoded in the background to their textures, and starts the
    // workers on pictures added since; every frame, and after a frame's finish().
    void collect();
    // Gives pending textures their pixels now, decoding those not yet started
    // together on the workers and waiting for the rest. `meanwhile` runs on
    // the calling thread while they decode.
    void finish(const std::vector<Texture*>& textures, const std::function<void()>& meanwhile = {});
    void finish(Texture& texture) { finish(std::vector<Texture*>{&texture}); }
    // Without threads and with a slice: decodes the next of the background
    // preload for up to a slice; every tick.
    void decodeSlice();
    // Pictures still decoding in the background, or not yet handed over;
    // not those listed for later and not asked for.
    bool pending() const;
    bool contains(const std::string& file) const { return textures_.count(file) != 0; }
    size_t size() const { return textures_.size(); }
    std::vector<std::string> names() const;

    // Pictures that nothing else holds go. Their pixels are freed by the
    // workers once freeRemoved() is called, which the director does at the
    // next frame, after the next scene's own decoding (at once without workers).
    void removeUnused();
    // Every picture goes, and its pixels with it even where a texture is
    // still held: what a scene that left still holds is never drawn again.
    // The textures themselves (a window's copies) go at freeRemoved().
    void removeAll();
    // These pictures go, with their pixels even where a texture is still held,
    // as by removeAll(): a scene lets go of what it has done with while it runs.
    // Those the workers have not decoded yet are not decoded at all.
    void remove(const std::vector<std::string>& files);
    void freeRemoved();
    // A frame was drawn: the next collect() starts what a switch held back for its first frame.
    void frameDrawn() { firstFrameDue_ = false; }
    // Frees the removed pictures' pixels and returns once they are freed (and
    // every background decode with them).
    void waitForRelease();

    // Decoding ahead: the first pictures of the scenes this one may lead to,
    // most likely first. While the scene rests they are decoded aside
    // (decodeAhead), kept through the leave, and the next scene's loads and
    // preloads take them as they are, without decoding them again.
    void setAhead(std::vector<std::string> files) { aheadList_ = std::move(files); }
    // While the scene rests, every frame: starts the next pictures ahead on
    // the workers, one beside each, once the scene's own are in; without
    // threads, decodes one part (one picture if it has none) and returns.
    // Whether more is left to do.
    bool decodeAhead();
    // A touch: the pictures ahead that no worker has started are not started
    // (what is done is kept; without threads, the picture in parts goes on later).
    void stopAhead();
    // After a switch: those decoded ahead that the new scene neither took nor
    // may lead to go, as by remove(); and those of the window's copies of
    // the scene that left that do not fit until the new one's first frame is
    // shown, beside what that frame needs: the pictures held decoded, and
    // those of `firstFrame` still to come. The rest of the new scene's
    // preload waits for that frame to be drawn, and so does not count.
    void settleAhead(const std::vector<Texture*>& firstFrame = {});
    // Held aside, decoded or decoding.
    bool heldAhead(const std::string& file) const { return ahead_.count(file) != 0; }
    size_t aheadCount() const { return ahead_.size(); }
    // The decoded bytes (4 a pixel) of the pictures held: the scene's and
    // those ahead; not those listed for later until they are asked for.
    long long heldBytes() const;
    // What a scene's pictures and those ahead may take together, in decoded
    // bytes; nothing is decoded ahead beyond it, and a scene that grows past
    // it lets go of those ahead, least likely first.
    static constexpr long long kAheadBudget = 48ll << 20;

private:
    struct Job;
    class Jobs;
    struct AheadParts;
    std::shared_ptr<Texture> make(const std::string& file, std::shared_ptr<Image> image);
    // Caches the listed files not yet cached with their size and pixels to
    // come, each with its job (not yet added); those whose size cannot be told go to `unmeasured`.
    std::vector<std::shared_ptr<Job>> placeholders(const std::vector<std::string>& files,
                                                   std::vector<std::string>& unmeasured);
    // Posts jobs already added to the workers, to start at the next collect().
    void start(const std::vector<std::shared_ptr<Job>>& jobs);
    // Those of these files listed for later and not yet asked for start now.
    void wake(const std::vector<std::string>& files);
    // The picture's size from its header, measured once a run; false if it cannot be told cheaply.
    bool sizeOf(const std::string& path, int& width, int& height);
    // A picture decoded ahead, now the scene's own; null if none is held.
    std::shared_ptr<Texture> adopt(const std::string& file);
    // Lets go of pictures ahead, least likely first, until the budget holds.
    void keepWithinBudget();
    void dropAhead(const std::string& file);
    // Without threads: the next part of the picture ahead being decoded in
    // parts, delivered after its last one; false if there is none.
    bool runAheadPart();
    // Gives the decoded pixels to their textures, on this thread; whether there were any.
    bool handOver();
    // Keeps the pixels of a texture for freeRemoved().
    void letGo(std::shared_ptr<Texture>& texture);
    // The worker threads, as many as the worker count asks, started on first use and kept.
    WorkerPool& pool();

    std::shared_ptr<PictureDecoder> decoder_;
    std::function<void(Texture&)> observer_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
    int workers_ = 0;
    double slice_ = 0;
    std::unique_ptr<Jobs> jobs_;
    std::vector<std::shared_ptr<Image>> removed_;
    std::vector<std::shared_ptr<Texture>> leaving_;               // a left scene's, their pixels already let go
    std::unordered_map<std::string, std::pair<int, int>> sizes_;  // by full path
    std::unordered_set<std::string> later_;                       // cached by preloadLater
    std::unordered_set<std::string> asleep_;                      // of those, not yet asked for
    std::unique_ptr<WorkerPool> pool_;
    std::vector<std::string> aheadList_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> ahead_;
    std::unique_ptr<AheadParts> aheadParts_;
    // From a switch until its first frame is drawn (or the next
    // freeRemoved()): the background preload waits, so that it starts at the
    // next frame's collect(), after the left scene's copies went, and they
    // and the new scene's pictures are never all held at once.
    bool firstFrameDue_ = false;
};

}  // namespace eng
