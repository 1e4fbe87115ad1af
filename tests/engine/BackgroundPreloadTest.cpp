// Pictures preloaded in the background are usable at once, get their pixels
// when drawn or asked for, and can be dropped while still decoding.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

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
