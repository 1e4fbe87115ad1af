// A game that only this folder names: the map offers its pop-up, a tap
// starts it with its pictures preloaded from its declaration, its home
// button leads back, and leaving empties the caches.
#include <gtest/gtest.h>

#include <filesystem>

#include "FixturePictures.h"
#include "GameFixture.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "framework/SharedAssets.h"
#include "map/QXMainScene.h"

namespace {

constexpr int kPopUpTag = 106;
// Its one picture, the home button's pressed look and the button's sound.
constexpr const char* kBackground = "sixthRes/s6_bg.png";
constexpr const char* kHomePressed = "foodRes/fd_home1.png";
constexpr const char* kButtonSound = "music/zoo_button.mp3";

class SixthSceneTest : public GameFixture {
protected:
    void SetUp() override {
        fixture_ = std::filesystem::path(::testing::TempDir()) / "zoo-sixth-scene";
        FixturePictures::write(fixture_.string(), kBackground, 1024, 768, 0x3366ccff);
        for (int n = 1; n <= 8; ++n) {
            FixturePictures::write(fixture_.string(), "mainRes/m_pop/m_pop6_" + std::to_string(n) + ".png", 150, 150);
        }
        start();
        // The pack, and this game's own pictures beside it.
        eng::Files::setAssetRoots({Harness::packDir(), fixture_.string()});
    }
    void TearDown() override {
        GameFixture::TearDown();
        std::filesystem::remove_all(fixture_);
    }
    std::filesystem::path fixture_;
};

TEST_F(SixthSceneTest, TheMapOffersItATapStartsItPreloadedAndHomeLeadsBackWithTheCachesEmptied) {
    h->launch();
    auto* map = h->layerAs<QXMainScene>();
    ASSERT_NE(map, nullptr);
    eng::Node* content = map->scrollView->content();
    // Only "m_sz" offers it; the picks are random, so wait for the pop-up.
    eng::Node* pop = nullptr;
    for (int i = 0; i < 2400 && !pop; ++i) {
        h->advance(0.25);
        pop = h->find(kPopUpTag, content);
    }
    ASSERT_NE(pop, nullptr) << "the map never offered pop-up 6";
    EXPECT_EQ(map->popAnimal->tag(), 11);  // animal j carries tag 10 + j
    map->scrollView->setOffset(eng::Vec2(512 - pop->position().x, 384 - pop->position().y));
    h->frame();
    eng::Vec2 at = pop->position() + map->scrollView->offset();
    h->tap(at.x, at.y);
    h->frame();
    ASSERT_EQ(h->sceneName(), "QXSixthScene");

    auto& d = eng::Director::instance();
    EXPECT_TRUE(d.pictures().contains(kBackground));
    EXPECT_TRUE(d.pictures().contains(kHomePressed));  // declared, not yet shown
    auto picture = d.pictures().load(kBackground);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 1024);
    EXPECT_FALSE(h->logged("image not found :"));

    h->audio().clear();
    h->tap(SharedAssets::kHomeX, SharedAssets::kHomeY);
    EXPECT_EQ(h->audio().files("effect"), std::vector<std::string>{kButtonSound});
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXMainScene");
    EXPECT_FALSE(d.pictures().contains(kBackground));
    EXPECT_EQ(picture->image(), nullptr);
}

}  // namespace
