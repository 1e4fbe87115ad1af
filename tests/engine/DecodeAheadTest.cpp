// Pictures decoded ahead while a scene rests: the next scene takes them as
// they are, a touch stops the work, what the next scene does not take goes,
// and a scene's pictures with those ahead stay within the budget.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "FixturePictures.h"
#include "Harness.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

using eng::Director;

namespace {

// Sizes pictures from a table (1024 x 768 unless listed), decodes each as
// 2 x 2 pixels of its own shade, and counts what it decodes, by file: whole
// pictures, and the parts of split ones (four each), and the pixels freed.
// A closed gate holds whole decodes and frees until it opens.
class CountingDecoder : public eng::PictureDecoder, public std::enable_shared_from_this<CountingDecoder> {
public:
    class Parts : public eng::SplitDecode {
    public:
        Parts(CountingDecoder& owner, std::string file) : owner_(owner), file_(std::move(file)) {}
        int parts() const override { return 4; }
        void runPart(int) override {
            std::lock_guard<std::mutex> lock(owner_.mutex_);
            ++owner_.parts[file_];
        }
        std::shared_ptr<eng::Image> image() override { return owner_.made(file_); }

    private:
        CountingDecoder& owner_;
        std::string file_;
    };

    std::shared_ptr<eng::Image> decode(const std::string& path) override {
        const std::string file = std::filesystem::path(path).filename().string();
        std::unique_lock<std::mutex> lock(mutex_);
        ++wholes[file];
        started_.notify_all();
        opened_.wait(lock, [&] { return open_; });
        lock.unlock();
        return made(file);
    }
    bool measure(const std::string& path, int& w, int& h) override {
        auto it = sizes.find(std::filesystem::path(path).filename().string());
        w = it == sizes.end() ? 1024 : it->second.first;
        h = it == sizes.end() ? 768 : it->second.second;
        return true;
    }
    std::unique_ptr<eng::SplitDecode> split(const std::string& path) override {
        if (!splits) return nullptr;
        return std::make_unique<Parts>(*this, std::filesystem::path(path).filename().string());
    }
    // Each file's own shade, from its name.
    static uint8_t shade(const std::string& file) { return static_cast<uint8_t>(file[0] * 3); }
    std::shared_ptr<eng::Image> made(const std::string& file) {
        auto* px = new uint8_t[16];
        for (int i = 0; i < 16; ++i) px[i] = i % 4 == 3 ? 255 : shade(file);
        // Pixels may outlive the test's hold on the decoder.
        return std::make_shared<eng::Image>(2, 2, 8, px, [self = shared_from_this(), file, px] {
            delete[] px;
            std::unique_lock<std::mutex> lock(self->mutex_);
            ++self->freeing_;
            self->started_.notify_all();
            self->opened_.wait(lock, [&] { return self->open_; });
            ++self->freed[file];
        });
    }
    void close() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = false;
    }
    void open() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    void waitForWholes(int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        started_.wait(lock, [&] {
            int n = 0;
            for (const auto& [file, times] : wholes) n += times;
            return n >= count;
        });
    }
    void waitForFrees(int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        started_.wait(lock, [&] { return freeing_ >= count; });
    }
    int count(std::map<std::string, int>& of, const std::string& file) {
        std::lock_guard<std::mutex> lock(mutex_);
        return of[file];
    }

    bool splits = false;
    std::map<std::string, std::pair<int, int>> sizes;
    std::map<std::string, int> wholes, parts, freed;

private:
    std::mutex mutex_;
    std::condition_variable started_, opened_;
    bool open_ = true;
    int freeing_ = 0;
};

class DecodeAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        assets_ = std::filesystem::temp_directory_path() / ("zoo-ahead-" + std::to_string(::getpid()));
        for (const char* name : {"a.png", "b.png", "c.png", "d.png", "s.png", "t.png", "u.png"})
            FixturePictures::write(assets_, name, 4, 4, 0x808080ff);
        Harness::Options o;
        o.assets = assets_.string();
        h_ = std::make_unique<Harness>(o);
        decoder_ = std::make_shared<CountingDecoder>();
        pictures().setDecoder(decoder_);
    }
    void TearDown() override {
        decoder_->open();
        pictures().setSlice(0);
        h_.reset();
        std::filesystem::remove_all(assets_);
    }
    static eng::PictureCache& pictures() { return Director::instance().pictures(); }
    // Decodes ahead until nothing is left, waiting for the workers between calls; the calls made.
    static int decodeAll() {
        int calls = 0;
        while (calls < 100) {
            ++calls;
            if (!pictures().decodeAhead()) break;
            pictures().waitForRelease();
        }
        return calls;
    }

    std::filesystem::path assets_;
    std::unique_ptr<Harness> h_;
    std::shared_ptr<CountingDecoder> decoder_;
};

// With threads (a desktop) and without (a page, a part at a time).
class DecodeAheadEitherWay : public DecodeAheadTest, public ::testing::WithParamInterface<int> {};

TEST_P(DecodeAheadEitherWay, PicturesDecodedAheadOutlastTheLeaveAndAreTakenWithoutASecondDecode) {
    const bool threads = GetParam() > 1;
    pictures().setWorkers(GetParam());
    decoder_->splits = !threads;
    const std::vector<std::string> next{"a.png", "b.png", "c.png"};
    pictures().setAhead(next);
    if (threads) {
        decodeAll();
    } else {
        // One part a call, so that a touch waits for one part at most.
        for (int call = 1; call <= 12; ++call) {
            EXPECT_TRUE(pictures().decodeAhead());
            int run = 0;
            for (const auto& f : next) run += decoder_->count(decoder_->parts, f);
            EXPECT_EQ(run, call);
        }
        EXPECT_FALSE(pictures().decodeAhead());
    }
    pictures().removeAll();  // the leave
    EXPECT_EQ(pictures().size(), 0u);
    EXPECT_EQ(pictures().aheadCount(), 3u);

    EXPECT_EQ(pictures().preloadInBackground(next), 3u);
    EXPECT_FALSE(pictures().pending());
    EXPECT_EQ(pictures().aheadCount(), 0u);
    for (const auto& f : next) {
        auto texture = pictures().load(f);
        ASSERT_TRUE(texture && texture->image()) << f;
        EXPECT_EQ(texture->image()->pixels()[0], CountingDecoder::shade(f)) << f;
        EXPECT_EQ(decoder_->count(decoder_->wholes, f), threads ? 1 : 0) << f;
        EXPECT_EQ(decoder_->count(decoder_->parts, f), threads ? 0 : 4) << f;
    }
}

// A scene that takes a picture still decoding ahead waits for that decode:
// on a desktop the worker's, on a page the parts left.
TEST_P(DecodeAheadEitherWay, APictureTakenWhileItDecodesAheadIsDecodedOnce) {
    const bool threads = GetParam() > 1;
    pictures().setWorkers(GetParam());
    decoder_->splits = !threads;
    if (threads) decoder_->close();
    h_->run(eng::Scene::create());
    pictures().setAhead({"a.png"});
    EXPECT_TRUE(pictures().decodeAhead());
    if (threads) decoder_->waitForWholes(1);
    auto texture = pictures().load("a.png");
    ASSERT_TRUE(texture);
    decoder_->open();
    pictures().finish(*texture);
    ASSERT_TRUE(texture->image());
    EXPECT_EQ(texture->image()->pixels()[0], CountingDecoder::shade("a.png"));
    EXPECT_EQ(decoder_->count(decoder_->wholes, "a.png"), threads ? 1 : 0);
    EXPECT_EQ(decoder_->count(decoder_->parts, "a.png"), threads ? 0 : 4);
}

INSTANTIATE_TEST_SUITE_P(Workers, DecodeAheadEitherWay, ::testing::Values(4, 0));

TEST_F(DecodeAheadTest, ATouchDropsWhatNoWorkerHasStartedAndKeepsWhatIsDone) {
    pictures().setWorkers(2);  // one worker beside: one picture ahead at a time
    pictures().setAhead({"a.png", "b.png"});
    decodeAll();
    ASSERT_TRUE(pictures().heldAhead("a.png"));
    ASSERT_TRUE(pictures().heldAhead("b.png"));
    pictures().setAhead({"a.png", "b.png", "c.png"});
    // The one worker is busy with a scene's pixels let go, so c waits behind them.
    pictures().preload({"s.png"});
    pictures().removeAll();
    decoder_->close();
    pictures().freeRemoved();
    decoder_->waitForFrees(1);
    EXPECT_TRUE(pictures().decodeAhead());
    pictures().stopAhead();
    EXPECT_FALSE(pictures().heldAhead("c.png"));
    decoder_->open();
    pictures().waitForRelease();
    EXPECT_EQ(decoder_->count(decoder_->wholes, "c.png"), 0);
    EXPECT_TRUE(pictures().heldAhead("a.png"));
    EXPECT_TRUE(pictures().heldAhead("b.png"));
    // At the next rest it goes on.
    decodeAll();
    for (const char* f : {"a.png", "b.png", "c.png"}) EXPECT_EQ(decoder_->count(decoder_->wholes, f), 1) << f;
}

TEST_F(DecodeAheadTest, WithoutThreadsATouchLeavesThePictureInPartsToGoOnLater) {
    pictures().setWorkers(0);
    decoder_->splits = true;
    pictures().setAhead({"a.png"});
    EXPECT_TRUE(pictures().decodeAhead());
    pictures().stopAhead();
    EXPECT_TRUE(pictures().heldAhead("a.png"));
    EXPECT_EQ(decoder_->count(decoder_->parts, "a.png"), 1);
    while (pictures().decodeAhead()) {}
    EXPECT_EQ(decoder_->count(decoder_->parts, "a.png"), 4);
}

// A layer whose entry preloads some pictures, shows some of them, and names
// those to decode ahead.
class EnteringLayer : public eng::Layer {
public:
    EnteringLayer(std::vector<std::string> own, std::vector<std::string> next, std::vector<std::string> shown)
        : own_(std::move(own)), next_(std::move(next)), shown_(std::move(shown)) {}
    void onEntryDone() override {
        eng::Layer::onEntryDone();
        auto& pictures = Director::instance().pictures();
        pictures.preloadInBackground(own_);
        pictures.setAhead(next_);
        for (const auto& file : shown_) {
            auto sprite = eng::Sprite::create(file);
            sprite->setPosition(512, 384);
            addChild(sprite);
        }
    }
    // As every scene leaves.
    void onExit() override {
        eng::Layer::onExit();
        Director::instance().pictures().removeAll();
    }

private:
    std::vector<std::string> own_, next_, shown_;
};

std::shared_ptr<eng::Scene> sceneWith(std::vector<std::string> own, std::vector<std::string> next,
                                      std::vector<std::string> shown = {}) {
    auto scene = eng::Scene::create();
    scene->addChild(std::make_shared<EnteringLayer>(std::move(own), std::move(next), std::move(shown)));
    return scene;
}

TEST_F(DecodeAheadTest, AtTheSwitchWhatTheNewSceneNeitherTakesNorLeadsToGoesPixelsAndAll) {
    pictures().setWorkers(4);
    h_->run(sceneWith({"s.png"}, {"a.png", "b.png", "c.png"}));
    pictures().waitForRelease();
    decodeAll();
    ASSERT_EQ(pictures().aheadCount(), 3u);

    Director::instance().replaceScene(sceneWith({"a.png"}, {"c.png"}));
    h_->frame();
    pictures().waitForRelease();
    EXPECT_TRUE(pictures().contains("a.png"));
    EXPECT_EQ(decoder_->count(decoder_->wholes, "a.png"), 1);
    EXPECT_FALSE(pictures().heldAhead("b.png"));
    EXPECT_EQ(decoder_->count(decoder_->freed, "b.png"), 1);
    EXPECT_TRUE(pictures().heldAhead("c.png"));
    EXPECT_EQ(decoder_->count(decoder_->freed, "c.png"), 0);
    // The scene that left: its own picture went, as at every leave.
    EXPECT_FALSE(pictures().contains("s.png"));
    EXPECT_EQ(decoder_->count(decoder_->freed, "s.png"), 1);
}

// The window's copies of the scene that left go after the next scene's
// first frame; those that do not fit beside what that frame needs within
// 48 MiB go at the switch, as few as make room. The rest of the next
// scene's preload comes after the copies went.
TEST_F(DecodeAheadTest, TheWindowsCopiesOfTheSceneThatLeftGoAfterTheNextFirstFrameWhenTheyFit) {
    pictures().setWorkers(4);
    struct Case {
        std::vector<std::string> left;  // s is 20 MiB, u 1 MiB
        int nextHeight;                 // of a 2048-wide picture the next scene preloads
        bool drawn;                     // in its first frame
        std::vector<std::string> atTheSwitch;
    };
    // 20 + 28 fits, 20 + 29 does not, unless the 29 wait for the first frame; 21 + 28 does not, and u makes room.
    const std::vector<Case> cases{{{"s.png"}, 3584, true, {}},
                                  {{"s.png"}, 3712, true, {"s.png"}},
                                  {{"s.png"}, 3712, false, {}},
                                  {{"s.png", "u.png"}, 3584, true, {"u.png"}}};
    for (const Case& c : cases) {
        decoder_->sizes = {{"s.png", {2560, 2048}}, {"u.png", {512, 512}}, {"t.png", {2048, c.nextHeight}}};
        pictures().setDecoder(decoder_);  // measured anew
        h_->run(sceneWith(c.left, {}));
        std::map<std::string, int> destroyed;
        int nextStarted = -1;
        for (const auto& file : c.left) {
            auto held = pictures().load(file);
            pictures().finish(*held);
            held->setBackendHandle(&destroyed, [&, file](void*) {
                ++destroyed[file];
                nextStarted = decoder_->count(decoder_->wholes, "t.png");
            });
        }
        // What the first frame does not draw must not start decoding before the copies went.
        const int startedBefore = decoder_->count(decoder_->wholes, "t.png");
        if (!c.drawn) decoder_->close();
        Director::instance().replaceScene(
            sceneWith({"t.png"}, {}, c.drawn ? std::vector<std::string>{"t.png"} : std::vector<std::string>{}));
        h_->frame();
        for (const auto& file : c.left) {
            const bool now = std::find(c.atTheSwitch.begin(), c.atTheSwitch.end(), file) != c.atTheSwitch.end();
            EXPECT_EQ(destroyed[file], now ? 1 : 0) << file << " " << c.nextHeight << c.drawn;
        }
        h_->frame();
        for (const auto& file : c.left) EXPECT_EQ(destroyed[file], 1) << file << " " << c.nextHeight << c.drawn;
        decoder_->open();
        if (!c.drawn) {
            EXPECT_EQ(nextStarted, startedBefore) << c.nextHeight;
        }
    }
}

TEST_F(DecodeAheadTest, TheScenesPicturesAndThoseAheadStayWithin48MiB) {
    pictures().setWorkers(4);
    // The scene holds 20 MiB; a and b are 16 MiB each, c 1 MiB.
    decoder_->sizes = {{"s.png", {2560, 2048}},
                       {"t.png", {2048, 1536}},
                       {"a.png", {2048, 2048}},
                       {"b.png", {2048, 2048}},
                       {"c.png", {512, 512}}};
    pictures().preloadInBackground({"s.png"});
    pictures().waitForRelease();
    pictures().collect();
    // 20 + 16 fits, b would make 52, c makes 37.
    pictures().setAhead({"a.png", "b.png", "c.png"});
    decodeAll();
    EXPECT_TRUE(pictures().heldAhead("a.png"));
    EXPECT_FALSE(pictures().heldAhead("b.png"));
    EXPECT_TRUE(pictures().heldAhead("c.png"));
    EXPECT_EQ(decoder_->count(decoder_->wholes, "b.png"), 0);
    // The scene grows by 12 MiB to 49 in all: the least likely goes, which leaves 48.
    pictures().preloadInBackground({"t.png"});
    EXPECT_FALSE(pictures().heldAhead("c.png"));
    EXPECT_TRUE(pictures().heldAhead("a.png"));
    pictures().waitForRelease();
    EXPECT_EQ(decoder_->count(decoder_->freed, "c.png"), 1);
    EXPECT_EQ(decoder_->count(decoder_->freed, "a.png"), 0);
}

}  // namespace
