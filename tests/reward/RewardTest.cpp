#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "Harness.h"
#include "ProbeLayer.h"
#include "app/RouteTable.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Sprite.h"
#include "framework/SceneRoutes.h"
#include "store/Store.h"

namespace {

constexpr double kFrame = 1.0 / 60;

std::map<int, int> stock() {
    std::map<int, int> s;
    for (int i = 1; i <= 19; ++i) s[i] = dm_readint("stick" + std::to_string(i));
    return s;
}

// A game scene stand-in on which the reward screen opens.
class RewardTest : public ::testing::Test {
protected:
    void SetUp() override {
        h_ = std::make_unique<Harness>();
        dm_init();
        RouteTable::install();
        h_->run(ProbeLayer::scene());
        game_ = h_->layerAs<ProbeLayer>();
        ASSERT_NE(game_, nullptr);
        h_->audio().clear();
    }
    void TearDown() override {
        h_.reset();
        SceneRoutes::clear();
    }
    double effectAt(const std::string& file, int nth) const {
        int seen = 0;
        for (const auto& c : h_->audio().calls()) {
            if (c.what == "effect" && c.file == file && seen++ == nth) return c.at;
        }
        return -1;
    }
    void pressBackground() { h_->tap(512, 384); }

    std::unique_ptr<Harness> h_;
    ProbeLayer* game_ = nullptr;
};

struct LevelCase {
    int level;
    int firstSticker, lastSticker;
};

class RewardLevels : public RewardTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(RewardLevels, StarsComeInTurnOneStickerIsAwardedAndHomeWorksAfterTheStars) {
    const LevelCase c = GetParam();
    auto before = stock();
    double t0 = h_->now();
    game_->wonderful(c.level);

    EXPECT_FALSE(game_->inputEnabled);
    EXPECT_EQ(game_->rewardLevel, c.level);
    ASSERT_GE(h_->audio().calls().size(), 2u);
    EXPECT_EQ(h_->audio().calls()[0].what, "music-stop");
    EXPECT_EQ(h_->audio().calls()[1].file, "music/zoo_good.mp3");
    for (int tag : {500, 501, 502, 503, 504, 507}) EXPECT_NE(h_->find(tag), nullptr) << tag;

    // Exactly one sticker of the level's pool has one more in stock.
    auto after = stock();
    int awarded = 0;
    for (int s = 1; s <= 19; ++s) {
        int grew = after[s] - before[s];
        if (grew == 0) continue;
        EXPECT_EQ(grew, 1);
        EXPECT_GE(s, c.firstSticker);
        EXPECT_LE(s, c.lastSticker);
        EXPECT_EQ(awarded, 0) << "a second sticker grew";
        awarded = s;
    }
    ASSERT_NE(awarded, 0);
    int offset = c.firstSticker - 1;
    int stars = std::min(c.level, 3);
    std::string k = std::to_string(awarded - offset);
    auto* picture = dynamic_cast<eng::Sprite*>(h_->find(503));
    auto* word = dynamic_cast<eng::Sprite*>(h_->find(504));
    ASSERT_TRUE(picture && word);
    EXPECT_EQ(picture->file(), "wonderful/w_pic" + std::to_string(stars) + "_" + k + ".png");
    EXPECT_EQ(word->file(), "wonderful/w_word" + std::to_string(stars) + "_" + k + ".png");

    // Before the last star the background does nothing.
    h_->advance(0.9 * stars - 0.1);
    pressBackground();
    h_->frame();
    EXPECT_EQ(h_->layer(), game_);
    EXPECT_EQ(h_->audio().count("effect", "music/zoo_button.mp3"), 0);
    EXPECT_FALSE(game_->rewardDone);

    h_->advance(0.2);
    EXPECT_TRUE(game_->rewardDone);
    for (int i = 1; i <= 3; ++i) {
        bool shown = i <= stars;
        EXPECT_EQ(h_->find(506 + i) != nullptr, shown) << "star " << i;
        if (shown) {
            EXPECT_NEAR(effectAt("music/zoo_star.mp3", i - 1) - t0, 0.9 * i, kFrame / 2) << "star " << i;
        }
    }
    EXPECT_EQ(h_->audio().count("effect", "music/zoo_star.mp3"), stars);
    EXPECT_NE(h_->find(505), nullptr);
    EXPECT_NE(h_->find(506), nullptr);

    pressBackground();
    EXPECT_EQ(h_->audio().count("effect", "music/zoo_button.mp3"), 1);
    h_->frame();
    EXPECT_EQ(h_->sceneName(), "QXMainScene");
}

INSTANTIATE_TEST_SUITE_P(Levels, RewardLevels,
                         ::testing::Values(LevelCase{1, 1, 3}, LevelCase{2, 4, 11}, LevelCase{3, 12, 19},
                                           LevelCase{7, 12, 19}));

TEST_F(RewardTest, LevelZeroAwardsNothingAndHomeWorksAtOnce) {
    auto before = stock();
    game_->wonderful(0);
    EXPECT_TRUE(game_->rewardDone);
    EXPECT_EQ(stock(), before);
    for (int tag : {503, 504, 505, 506, 507}) EXPECT_EQ(h_->find(tag), nullptr) << tag;
    EXPECT_NE(h_->find(500), nullptr);
    pressBackground();
    h_->frame();
    EXPECT_EQ(h_->sceneName(), "QXMainScene");
}

TEST_F(RewardTest, TheGamesOwnButtonsStopAndOthersStayIgnoredByTheBase) {
    game_->wonderful(1);
    h_->advance(1.0);
    ASSERT_TRUE(game_->rewardDone);
    // The base ignores every tag but the background's.
    eng::Node other;
    other.setTag(6);
    game_->BasicLayer::onBtn(&other);
    h_->frame();
    EXPECT_EQ(h_->layer(), game_);
    EXPECT_EQ(h_->audio().count("effect", "music/zoo_button.mp3"), 0);
}

std::string awardedPicture(long epoch, int level) {
    Harness::Options o;
    o.epoch = epoch;
    Harness h(o);
    dm_init();
    h.run(ProbeLayer::scene());
    h.layerAs<ProbeLayer>()->wonderful(level);
    auto* picture = dynamic_cast<eng::Sprite*>(h.find(503));
    return picture ? picture->file() : std::string();
}

TEST(RewardSeed, TwoAwardsInOneSecondAgree) {
    std::set<std::string> seen;
    for (long second = 1'800'000'000; second < 1'800'000'040; ++second) {
        std::string a = awardedPicture(second, 3);
        EXPECT_EQ(a, awardedPicture(second, 3));
        seen.insert(a);
    }
    EXPECT_GT(seen.size(), 3u);  // and different seconds do pick different stickers
}

TEST_F(RewardTest, TheAwardSurvivesARestart) {
    game_->wonderful(2);
    auto awarded = stock();
    int sticker = 0;
    for (auto [s, n] : awarded) {
        if (n == 1) sticker = s;
    }
    ASSERT_NE(sticker, 0);
    dm_exit();
    std::string dir = eng::Files::writableDir();
    std::string key = "stick" + std::to_string(sticker);
    // A new process opens the file and finds the stock.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            eng::Files::setWritableDir(dir);
            dm_init();
            std::exit(dm_readint(key) == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
