#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FixturePictures.h"
#include "Harness.h"
#include "engine/Director.h"

using eng::Director;

namespace {

// Preload with several decoding threads must give what a serial preload gives:
// every readable picture cached once under its name, the rest left out.
class PictureCacheTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("zoo-pictures-" + std::to_string(::getpid()));
        for (int i = 1; i <= kPictures; ++i) FixturePictures::write(dir_, name(i), i, 2 * i);
        FixturePictures::writeText(dir_, "not_a_picture.png", "hello");
        Harness::Options o;
        o.assets = dir_.string();
        h_ = std::make_unique<Harness>(o);
    }
    void TearDown() override {
        h_.reset();
        std::filesystem::remove_all(dir_);
    }
    static std::string name(int i) { return "p/pic" + std::to_string(i) + ".png"; }

    static constexpr int kPictures = 24;
    std::filesystem::path dir_;
    std::unique_ptr<Harness> h_;
};

TEST_P(PictureCacheTest, PreloadCachesEveryReadablePictureOnce) {
    auto& cache = Director::instance().pictures();
    cache.setWorkers(GetParam());
    std::vector<std::string> list;
    for (int i = 1; i <= kPictures; ++i) list.push_back(name(i));
    list.push_back("not_a_picture.png");
    list.push_back("missing.png");
    list.push_back(name(3));  // listed twice

    auto early = cache.load(name(5));  // already cached: kept as it is
    ASSERT_TRUE(early);
    EXPECT_EQ(cache.preload(list), static_cast<size_t>(kPictures + 1));
    EXPECT_EQ(cache.size(), static_cast<size_t>(kPictures));
    EXPECT_EQ(cache.load(name(5)), early);
    for (int i = 1; i <= kPictures; ++i) {
        SCOPED_TRACE(i);
        auto tex = cache.load(name(i));
        ASSERT_TRUE(tex);
        EXPECT_EQ(tex->width(), i);
        EXPECT_EQ(tex->height(), 2 * i);
        ASSERT_TRUE(tex->image());
        EXPECT_EQ(tex->image()->pixels()[3], 0xff);  // the fixture's opaque colour reached the pixels
    }
    EXPECT_FALSE(cache.contains("not_a_picture.png"));
    EXPECT_FALSE(cache.contains("missing.png"));
}

INSTANTIATE_TEST_SUITE_P(Workers, PictureCacheTest, ::testing::Values(0, 1, 2, 4, 64));

// Makes small pictures whose freeing it notes, and on which thread.
class FreeNotingDecoder : public eng::PictureDecoder {
public:
    std::shared_ptr<eng::Image> decode(const std::string&) override {
        auto* pixels = new uint8_t[4 * 4 * 4]();
        return std::make_shared<eng::Image>(4, 4, 16, pixels, [this, pixels] {
            delete[] pixels;
            std::lock_guard<std::mutex> lock(mutex);
            freedOn.push_back(std::this_thread::get_id());
        });
    }
    std::mutex mutex;
    std::vector<std::thread::id> freedOn;
};

// With workers the pixels are freed off the main thread; with none (a
// browser page without threads) on the calling thread, and no thread is started.
TEST_F(PictureCacheTest, RemovedPicturesAreFreedHeldTexturesTooButNotPixelsTakenOut) {
    for (int workers : {2, 0}) {
        SCOPED_TRACE(workers);
        auto& cache = Director::instance().pictures();
        auto decoder = std::make_shared<FreeNotingDecoder>();
        cache.setDecoder(decoder);
        cache.setWorkers(workers);
        auto held = cache.load(name(1));
        auto heldPixels = cache.load(name(2))->takeImage();  // as a window keeping a copy would
        for (int i = 3; i <= kPictures; ++i) ASSERT_TRUE(cache.load(name(i)));

        cache.removeAll();
        cache.waitForRelease();
        std::lock_guard<std::mutex> lock(decoder->mutex);
        // A scene that left draws nothing again, so a texture it still holds loses its pixels too.
        EXPECT_EQ(decoder->freedOn.size(), static_cast<size_t>(kPictures - 1));
        for (auto id : decoder->freedOn) EXPECT_EQ(id == std::this_thread::get_id(), workers == 0);
        EXPECT_EQ(held->image(), nullptr);
        EXPECT_EQ(held->width(), 4);
        EXPECT_EQ(heldPixels->pitch(), 16);
    }
}

}  // namespace
