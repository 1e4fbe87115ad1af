// Pictures preloaded in the background are usable at once, get their pixels
// when drawn or asked for, and can be dropped while still decoding.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "CountingPngDecoder.h"
#include "FixturePictures.h"
#include "Harness.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "platform/OffscreenFrame.h"
#include "platform/PngPictureDecoder.h"

using eng::Director;

namespace {

class BackgroundPreloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        assets_ = std::filesystem::temp_directory_path() / ("zoo-background-" + std::to_string(::getpid()));
        for (int i = 0; i < kPictures; ++i)
            FixturePictures::write(assets_, name(i), 300 + i, 200, i % 2 ? 0x2040c0ff : 0xc04020ff);
        Harness::Options o;
        o.assets = assets_.string();
        h_ = std::make_unique<Harness>(o);
        auto& pictures = Director::instance().pictures();
        pictures.setDecoder(std::make_shared<platform::PngPictureDecoder>());
        pictures.setWorkers(4);
        for (int i = 0; i < kPictures; ++i) files_.push_back(name(i));
    }
    void TearDown() override {
        Director::instance().pictures().setSlice(0);
        h_.reset();
        std::filesystem::remove_all(assets_);
    }
    static std::string name(int i) { return "p" + std::to_string(i) + ".png"; }

    static constexpr int kPictures = 24;
    std::filesystem::path assets_;
    std::unique_ptr<Harness> h_;
    std::vector<std::string> files_;
};

TEST_F(BackgroundPreloadTest, PicturesAreSizedAtOnceAndGetTheirPixelsWhenAskedOrCollected) {
    auto& pictures = Director::instance().pictures();
    EXPECT_EQ(pictures.preloadInBackground(files_), files_.size());
    auto first = pictures.load(files_[5]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), 305);
    EXPECT_EQ(first->height(), 200);
    pictures.finish(*first);
    ASSERT_FALSE(first->pending());
    ASSERT_TRUE(first->image());
    EXPECT_EQ(first->image()->pixels()[0], 0x20);
    // The rest arrive as frames go by, decoded on real threads in real time.
    for (int i = 0; i < 2000 && pictures.pending(); ++i) {
        h_->frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(pictures.pending());
    for (const auto& f : files_) {
        auto t = pictures.load(f);
        ASSERT_TRUE(t && t->image()) << f;
        EXPECT_TRUE(t->opaque()) << f;
    }
}

TEST_F(BackgroundPreloadTest, AFrameDrawnAtOnceShowsEveryPicture) {
    auto& pictures = Director::instance().pictures();
    pictures.preloadInBackground(files_);
    auto scene = eng::Scene::create();
    auto layer = eng::Layer::create();
    scene->addChild(layer);
    auto last = eng::Sprite::create(files_.back());
    ASSERT_TRUE(last);
    last->setPosition(512, 384);
    layer->addChild(last);
    h_->run(scene);
    auto frame = platform::OffscreenFrame::create(1024, 768);
    ASSERT_TRUE(frame);
    frame->render();
    const auto* px = static_cast<const uint8_t*>(frame->surface()->pixels) + 384 * frame->surface()->pitch + 512 * 4;
    EXPECT_EQ(px[0], 0x20);
    EXPECT_EQ(px[2], 0xc0);
}

// Says every picture is big; decodes whole pictures as 1 x 1 and split ones
// in four parts, noting the threads the parts ran on.
class SplittingDecoder : public eng::PictureDecoder {
public:
    class Parts : public eng::SplitDecode {
    public:
        explicit Parts(SplittingDecoder& owner) : owner_(owner) {}
        int parts() const override { return 4; }
        void runPart(int) override {
            std::unique_lock<std::mutex> lock(owner_.mutex);
            owner_.partThreads.insert(std::this_thread::get_id());
            ++owner_.partsRun;
            owner_.started.notify_all();
            // Each part waits a while for another thread to take a part too.
            owner_.started.wait_for(lock, std::chrono::seconds(2), [&] { return owner_.partThreads.size() > 1; });
        }
        std::shared_ptr<eng::Image> image() override { return owner_.made(0x5a); }

    private:
        SplittingDecoder& owner_;
    };
    std::shared_ptr<eng::Image> decode(const std::string&) override {
        ++wholes;
        return made(0x11);
    }
    bool measure(const std::string&, int& w, int& h) override {
        w = 1024;
        h = 768;
        return true;
    }
    std::unique_ptr<eng::SplitDecode> split(const std::string&) override { return std::make_unique<Parts>(*this); }
    std::shared_ptr<eng::Image> made(uint8_t value) {
        auto* px = new uint8_t[4]{value, value, value, 255};
        return std::make_shared<eng::Image>(1, 1, 4, px, [px] { delete[] px; });
    }
    std::mutex mutex;
    std::condition_variable started;
    std::set<std::thread::id> partThreads;
    int partsRun = 0;
    std::atomic<int> wholes{0};
};

// The parts are shared out, not run one after another on the main thread;
// what the frame does meanwhile (making its textures) runs on the calling
// thread while the workers decode them, not before or after.
TEST_F(BackgroundPreloadTest, ABigPictureTheFrameWaitsForIsDecodedInPartsOnEveryWorker) {
    auto& pictures = Director::instance().pictures();
    for (bool meanwhile : {false, true}) {
        SCOPED_TRACE(meanwhile ? "with something to do meanwhile" : "waiting");
        auto decoder = std::make_shared<SplittingDecoder>();
        pictures.setDecoder(decoder);
        const std::string file = files_[meanwhile ? 1 : 0];
        pictures.preloadInBackground({file});
        auto big = pictures.load(file);
        ASSERT_TRUE(big && big->pending());
        const auto caller = std::this_thread::get_id();
        bool onCaller = false, stillPending = false;
        int partsMeanwhile = 0;
        std::function<void()> alongside;
        if (meanwhile) {
            alongside = [&] {
                onCaller = std::this_thread::get_id() == caller;
                stillPending = big->pending();
                std::unique_lock<std::mutex> lock(decoder->mutex);
                decoder->started.wait_for(lock, std::chrono::seconds(2), [&] { return decoder->partsRun >= 2; });
                partsMeanwhile = decoder->partsRun;
            };
        }
        pictures.finish({big.get()}, alongside);
        ASSERT_FALSE(big->pending());
        ASSERT_TRUE(big->image());
        EXPECT_EQ(big->image()->pixels()[0], 0x5a);
        EXPECT_EQ(decoder->wholes, 0);
        std::lock_guard<std::mutex> lock(decoder->mutex);
        EXPECT_EQ(decoder->partsRun, 4);
        EXPECT_GT(decoder->partThreads.size(), 1u);
        if (meanwhile) {
            EXPECT_TRUE(onCaller);
            EXPECT_TRUE(stillPending);
            EXPECT_GE(partsMeanwhile, 2);
        }
    }
}

// Decodes nothing until the gate opens, noting the threads it decoded on.
class GatedDecoder : public eng::PictureDecoder {
public:
    std::shared_ptr<eng::Image> decode(const std::string&) override {
        std::unique_lock<std::mutex> lock(mutex);
        ++entered;
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
        threads.push_back(std::this_thread::get_id());
        auto* px = new uint8_t[4]{0x33, 0x33, 0x33, 255};
        return std::make_shared<eng::Image>(1, 1, 4, px, [px] { delete[] px; });
    }
    bool measure(const std::string&, int& w, int& h) override {
        w = h = 1;
        return true;
    }
    std::mutex mutex;
    std::condition_variable changed;
    int entered = 0;
    bool open = false;
    std::vector<std::thread::id> threads;
};

// Asking for fewer workers returns at once even while a decode waits on
// something the caller holds; what was under way still arrives, and from
// then on pictures decode on the calling thread.
TEST_F(BackgroundPreloadTest, FewerWorkersWhileADecodeWaitsReturnsAtOnceAndLosesNothing) {
    auto& pictures = Director::instance().pictures();
    auto decoder = std::make_shared<GatedDecoder>();
    pictures.setDecoder(decoder);
    pictures.preloadInBackground({files_[0], files_[1]});
    pictures.collect();  // the workers start
    {
        std::unique_lock<std::mutex> lock(decoder->mutex);
        ASSERT_TRUE(decoder->changed.wait_for(lock, std::chrono::seconds(20), [&] { return decoder->entered > 0; }));
    }
    // Opens the gate itself if setWorkers() has not returned by then, so a
    // wait in there fails the test rather than hanging it.
    bool returned = false, forced = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(decoder->mutex);
        forced = !decoder->changed.wait_for(lock, std::chrono::seconds(20), [&] { return returned; });
        decoder->open = true;
        decoder->changed.notify_all();
    });
    pictures.setWorkers(0);
    {
        std::lock_guard<std::mutex> lock(decoder->mutex);
        returned = true;
    }
    decoder->changed.notify_all();
    watchdog.join();
    EXPECT_FALSE(forced);

    for (int i = 0; i < 2000 && pictures.pending(); ++i) {
        pictures.collect();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (int i : {0, 1}) {
        auto t = pictures.load(files_[i]);
        ASSERT_TRUE(t && t->image()) << files_[i];
        EXPECT_EQ(t->image()->pixels()[0], 0x33);
    }
    ASSERT_TRUE(pictures.preloadInBackground({files_[2]}));
    auto third = pictures.load(files_[2]);
    ASSERT_TRUE(third && third->image());
    std::lock_guard<std::mutex> lock(decoder->mutex);
    ASSERT_EQ(decoder->threads.size(), 3u);
    EXPECT_EQ(decoder->threads.back(), std::this_thread::get_id());
}

// The game's decoder, noting what it decoded, in order, and on which thread.
class NotingPngDecoder : public platform::PngPictureDecoder {
public:
    std::shared_ptr<eng::Image> decode(const std::string& fullPath) override {
        {
            std::lock_guard<std::mutex> lock(mutex);
            files.push_back(std::filesystem::path(fullPath).filename().string());
            threads.insert(std::this_thread::get_id());
        }
        return PngPictureDecoder::decode(fullPath);
    }
    size_t count() {
        std::lock_guard<std::mutex> lock(mutex);
        return files.size();
    }
    std::mutex mutex;
    std::vector<std::string> files;
    std::set<std::thread::id> threads;
};

// Without threads (a page), a background preload with a slice shows the
// first frame's picture first and decodes the rest in list order, one slice
// a tick, each once and all on the calling thread.
TEST_F(BackgroundPreloadTest, WithoutThreadsTheFrameGoesFirstAndTheRestComeInSlices) {
    auto& pictures = Director::instance().pictures();
    auto decoder = std::make_shared<NotingPngDecoder>();
    pictures.setDecoder(decoder);
    pictures.setWorkers(0);
    pictures.setSlice(1e-9);  // one picture a tick
    EXPECT_EQ(pictures.preloadInBackground(files_), files_.size());
    EXPECT_EQ(decoder->count(), 0u);
    EXPECT_TRUE(pictures.pending());

    auto scene = eng::Scene::create();
    auto last = eng::Sprite::create(files_.back());
    ASSERT_TRUE(last);
    last->setPosition(512, 384);
    scene->addChild(last);
    // Its tick decodes the first slice, then its frame the picture it shows.
    h_->run(scene);
    ASSERT_EQ(decoder->count(), 2u);
    auto frame = platform::OffscreenFrame::create(1024, 768);
    ASSERT_TRUE(frame);
    frame->render();
    const auto* px = static_cast<const uint8_t*>(frame->surface()->pixels) + 384 * frame->surface()->pitch + 512 * 4;
    EXPECT_EQ(px[0], 0x20);
    EXPECT_EQ(px[2], 0xc0);
    ASSERT_EQ(decoder->count(), 2u);

    h_->frame();
    EXPECT_EQ(decoder->count(), 3u);
    for (int i = 0; i < 100 && pictures.pending(); ++i) h_->frame();
    EXPECT_FALSE(pictures.pending());
    std::vector<std::string> order{files_[0], files_.back()};
    order.insert(order.end(), files_.begin() + 1, files_.end() - 1);
    EXPECT_EQ(decoder->files, order);
    EXPECT_EQ(decoder->threads, std::set<std::thread::id>{std::this_thread::get_id()});
    for (const auto& f : files_) {
        auto t = pictures.load(f);
        ASSERT_TRUE(t && t->image()) << f;
    }
}

// Says every picture is 100 x 100 and decodes it as 1 x 1; the last of the
// pictures given waits, up to seconds, for open().
class LastWaitsDecoder : public eng::PictureDecoder {
public:
    explicit LastWaitsDecoder(std::string last) : last_(std::move(last)) {}
    std::shared_ptr<eng::Image> decode(const std::string& path) override {
        std::unique_lock<std::mutex> lock(mutex_);
        ++started_;
        changed_.notify_all();
        if (std::filesystem::path(path).filename() == last_) {
            changed_.wait_for(lock, std::chrono::seconds(5), [&] { return open_; });
            lastDone_ = true;
        }
        auto* px = new uint8_t[4]{1, 2, 3, 255};
        return std::make_shared<eng::Image>(1, 1, 4, px, [px] { delete[] px; });
    }
    bool measure(const std::string&, int& w, int& h) override {
        w = h = 100;
        return true;
    }
    void waitForStarted(int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return started_ >= count; });
    }
    bool lastDone() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lastDone_;
    }
    void open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::string last_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int started_ = 0;
    bool open_ = false;
    bool lastDone_ = false;
};

// A frame waiting for two pictures gives the window the first as soon as it
// is decoded, while the second still decodes, not both after the last.
TEST_F(BackgroundPreloadTest, AFramesPicturesGoToTheWindowEachAsItArrives) {
    auto& pictures = Director::instance().pictures();
    auto decoder = std::make_shared<LastWaitsDecoder>(files_[1]);
    pictures.setDecoder(decoder);
    pictures.preloadInBackground({files_[0], files_[1]});
    auto first = pictures.load(files_[0]), second = pictures.load(files_[1]);
    std::vector<std::string> told;
    bool secondStillDecoding = false;
    pictures.setTextureObserver([&](eng::Texture& t) {
        told.push_back(t.file());
        if (t.file() == files_[0]) {
            secondStillDecoding = !decoder->lastDone();
            decoder->open();
        }
    });
    // While this thread makes room, the workers take both.
    pictures.finish({first.get(), second.get()}, [&] { decoder->waitForStarted(2); });
    pictures.setTextureObserver(nullptr);
    EXPECT_TRUE(secondStillDecoding);
    EXPECT_EQ(told, (std::vector<std::string>{files_[0], files_[1]}));
    EXPECT_FALSE(second->pending());
}

TEST_F(BackgroundPreloadTest, LeavingWhileDecodingDropsTheRestSafely) {
    auto& pictures = Director::instance().pictures();
    for (int round = 0; round < 20; ++round) {
        pictures.preloadInBackground(files_);
        h_->frame();  // the workers start
        pictures.removeAll();
        EXPECT_FALSE(pictures.pending());
        EXPECT_EQ(pictures.size(), 0u);
    }
}

}  // namespace

// With threads, with one worker and with slices alike: a picture listed for
// later is decoded when it is asked for or drawn, and never if it goes first.
TEST_F(BackgroundPreloadTest, PicturesListedForLaterAreDecodedOnlyWhenAskedForOrDrawn) {
    struct Mode {
        const char* what;
        int workers;
        double slice;
    } modes[] = {{"four workers", 4, 0}, {"one worker", 1, 0}, {"one worker in slices", 1, 1e-9}};
    auto& pictures = Director::instance().pictures();
    for (const auto& m : modes) {
        SCOPED_TRACE(m.what);
        pictures.removeAll();
        pictures.waitForRelease();
        auto decoder = std::make_shared<CountingPngDecoder>();
        pictures.setDecoder(decoder);
        pictures.setWorkers(m.workers);
        pictures.setSlice(m.slice);
        auto settle = [&] {
            for (int i = 0; i < 200; ++i) {
                h_->frame();
                pictures.waitForRelease();
            }
        };
        const std::vector<std::string> later(files_.begin(), files_.begin() + 4);
        EXPECT_EQ(pictures.preloadLater(later), later.size());
        EXPECT_EQ(pictures.preloadInBackground({files_[4]}), 1u);
        EXPECT_FALSE(pictures.listedLater(files_[4]));
        settle();
        for (const auto& f : later) {
            EXPECT_TRUE(pictures.listedLater(f)) << f;
            EXPECT_TRUE(pictures.sleeping(f)) << f;
            auto t = pictures.load(f);
            ASSERT_TRUE(t) << f;
            EXPECT_EQ(t->width(), 300 + (&f - later.data()));
            EXPECT_TRUE(t->pending()) << f;
            EXPECT_EQ(decoder->times(f), 0) << f;
        }
        EXPECT_FALSE(pictures.pending());
        EXPECT_EQ(decoder->times(files_[4]), 1);
        // Only what was asked for counts against the budget: 4 bytes a pixel.
        EXPECT_EQ(pictures.heldBytes(), 4 * 304 * 200);

        pictures.preloadInBackground({files_[1]});
        pictures.finish(*pictures.load(files_[2]));
        EXPECT_FALSE(pictures.load(files_[2])->pending());
        pictures.remove({files_[3]});
        EXPECT_FALSE(pictures.listedLater(files_[3]));
        settle();
        EXPECT_FALSE(pictures.load(files_[1])->pending());
        EXPECT_TRUE(pictures.load(files_[0])->pending());
        EXPECT_EQ(pictures.heldBytes(), 4 * (301 + 302 + 304) * 200);
        const int times[] = {0, 1, 1, 0};
        for (size_t i = 0; i < later.size(); ++i) EXPECT_EQ(decoder->times(later[i]), times[i]) << later[i];
        // Asked for or drawn, they are listed for later still, and no longer asleep.
        const bool sleeping[] = {true, false, false, false};
        for (size_t i = 0; i < later.size(); ++i) EXPECT_EQ(pictures.sleeping(later[i]), sleeping[i]) << later[i];
        EXPECT_TRUE(pictures.listedLater(files_[1]) && pictures.listedLater(files_[2]));
    }
}
