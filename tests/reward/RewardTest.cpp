/*
 * Checks the reward screen that wonderful opens: which sticker is awarded, which pictures and
 * animations show, when the star sounds come, and from when the background leads home. Most tests
 * open it on a ProbeLayer, move time on through the harness, then look up nodes by tag and compare
 * the stock and the recorded sounds with what was there before. Tags 500 to 509 tie the tests
 * together: 500 is the background, 503 and 504 the sticker's picture and word, 507 to 509 the
 * stars. Tests that need another clock or pack build their own harness.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "Harness.h"
#include "ProbeLayer.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/ImageButton.h"
#include "engine/Sprite.h"
#include "framework/SceneRoutes.h"
#include "store/Store.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// Reads all 19 counts into one map, so two snapshots can be compared per sticker or as a whole.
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
        SceneRoutes::install();
        h_->run(ProbeLayer::scene());
        game_ = h_->layerAs<ProbeLayer>();
        ASSERT_NE(game_, nullptr);
        // Drops the sounds of starting up, so the first recorded call belongs to the reward.
        h_->audio().clear();
    }
    void TearDown() override {
        // The harness goes while the routes are still installed; game_ must not be used after
        // this.
        h_.reset();
        SceneRoutes::clear();
    }
    // Gives the time of the nth playing of a file, counted from 0, or -1 if it was played less
    // often.
    double effectAt(const std::string& file, int nth) const {
        int seen = 0;
        for (const auto& c : h_->audio().calls()) {
            // The count moves only when kind and file both match, because && stops before seen++
            // otherwise.
            if (c.what == "effect" && c.file == file && seen++ == nth) return c.at;
        }
        return -1;
    }
    // The middle of the 1024 by 768 screen, where the background button is centred.
    void pressBackground() { h_->tap(512, 384); }

    std::unique_ptr<Harness> h_;
    ProbeLayer* game_ = nullptr;
};

// The stickers a level may award, both ends included.
struct LevelCase {
    int level;
    int firstSticker, lastSticker;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of LevelCase.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.level; }

class RewardLevels : public RewardTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(RewardLevels, StarsComeInTurnOneStickerIsAwardedAndHomeWorksAfterTheStars) {
    const LevelCase c = GetParam();
    // Taken before the reward opens, because the award is written during the call to wonderful.
    auto before = stock();
    double t0 = h_->now();
    game_->wonderful(c.level);

    EXPECT_FALSE(game_->inputEnabled);
    EXPECT_EQ(game_->rewardLevel, c.level);
    // Stops here if the two calls read next were not recorded.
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
    // Picture numbers start at 1 within each pool: for level 2, sticker 7 has offset 3 and so
    // number 4, giving "w_pic2_4.png".
    int offset = c.firstSticker - 1;
    // Levels above 3 show three stars and use the pictures of level 3; the level 7 case covers
    // this.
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
    // The button sound marks an accepted press, so its absence shows that the press was ignored.
    EXPECT_EQ(h_->audio().count("effect", "music/zoo_button.mp3"), 0);
    EXPECT_FALSE(game_->rewardDone);

    // Carries time past the end of the last star, for three stars from about 2.6 to 2.8 seconds.
    h_->advance(0.2);
    EXPECT_TRUE(game_->rewardDone);
    for (int i = 1; i <= 3; ++i) {
        bool shown = i <= stars;
        // Star i has tag 506 + i, so the third is 509.
        EXPECT_EQ(h_->find(506 + i) != nullptr, shown) << "star " << i;
        if (shown) {
            // A star sounds when it ends: the first after 0.9 seconds, the third after 2.7, each
            // within half a frame.
            EXPECT_NEAR(effectAt("music/zoo_star.mp3", i - 1) - t0, 0.9 * i, kFrame / 2) << "star " << i;
        }
    }
    EXPECT_EQ(h_->audio().count("effect", "music/zoo_star.mp3"), stars);
    // The two closing animations exist only once the last star has ended.
    EXPECT_NE(h_->find(505), nullptr);
    EXPECT_NE(h_->find(506), nullptr);

    pressBackground();
    EXPECT_EQ(h_->audio().count("effect", "music/zoo_button.mp3"), 1);
    // The sound comes with the tap, but the new scene shows only after a frame.
    h_->frame();
    EXPECT_EQ(h_->sceneName(), "QXMainScene");
}

// Every node of the screen once the stars and the closing animations are over.
TEST_P(RewardLevels, EachNodeHasItsPicturePlaceAndZOrderAndTheOnceAnimationsRestOnTheirLastFrame) {
    const LevelCase c = GetParam();
    const int stars = std::min(c.level, 3);
    auto before = stock();
    game_->wonderful(c.level);
    int awarded = 0;
    // The awarded sticker is the one whose count differs from the snapshot.
    for (auto [s, n] : stock()) {
        if (n != before[s]) awarded = s;
    }
    ASSERT_NE(awarded, 0);
    const std::string k = std::to_string(awarded - c.firstSticker + 1);
    const std::string level = std::to_string(stars);
    // The stars, then 0.9 seconds for the closing animations and 0.1 to spare; 3.7 seconds for
    // three stars.
    h_->advance(0.9 * stars + 0.9 + 0.1);

    // Still pictures have no action, Looping ones keep one running, and Once ones have finished
    // theirs.
    enum Look { Still, Looping, Once };
    struct Row {
        int tag;
        std::string picture;  // an animation's frame prefix
        eng::Vec2 at;
        int z;
        int fromStars;  // shown from this many stars on; 0 always
        Look look;
    };
    // The z-orders put the closing animations at 11 behind the panel at 12, and the stars at 13 in
    // front of it.
    const Row rows[] = {
        {501, "wonderful/w_bg2.png", {512, 384}, 12, 0, Still},
        {502, "wonderful/w_cg/w_cg", {508, 345}, 12, 0, Looping},
        {503, "wonderful/w_pic" + level + "_" + k + ".png", {508, 343}, 12, 1, Still},
        {504, "wonderful/w_word" + level + "_" + k + ".png", {554, 176}, 12, 1, Still},
        {505, "wonderful/w_lh/w_lh", {353, 562}, 11, 1, Once},
        {506, "wonderful/w_cjl/w_cjl", {679, 569}, 11, 1, Once},
        {507, "wonderful/w_star1/w_star1_", {427, 582}, 13, 1, Once},
        {508, "wonderful/w_star2/w_star2_", {515, 606}, 13, 2, Once},
        {509, "wonderful/w_star3/w_star3_", {608, 596}, 13, 3, Once},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("tag " + std::to_string(row.tag));
        const bool shown = stars >= row.fromStars;
        // Counting the nodes also catches a second one under the same tag, which find alone would
        // hide.
        ASSERT_EQ(h_->findAll(row.tag).size(), shown ? 1u : 0u);
        if (!shown) continue;
        auto* sprite = dynamic_cast<eng::Sprite*>(h_->find(row.tag));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->parent(), game_);
        EXPECT_EQ(sprite->position(), row.at);
        EXPECT_EQ(sprite->zOrder(), row.z);
        switch (row.look) {
            case Still:
                EXPECT_EQ(sprite->file(), row.picture);
                EXPECT_EQ(sprite->actionCount(), 0u);
                break;
            case Looping: {
                EXPECT_EQ(sprite->actionCount(), 1u);
                // Its 9 frames over and over, 0.1 s each.
                std::set<std::string> seen, nine;
                for (int f = 1; f <= 9; ++f) nine.insert(row.picture + std::to_string(f) + ".png");
                // A round of nine frames lasts 0.9 seconds, or 54 screen frames, so 70 cover each
                // picture at least once.
                for (int f = 0; f < 70; ++f) {
                    seen.insert(sprite->file());
                    h_->frame();
                }
                // Equal sets rule out both a skipped frame and a foreign one.
                EXPECT_EQ(seen, nine);
                break;
            }
            case Once:
                EXPECT_EQ(sprite->file(), row.picture + "9.png");
                EXPECT_EQ(sprite->actionCount(), 0u);
                break;
        }
    }
    // The background button, under everything else.
    auto* menu = h_->find(500);
    ASSERT_NE(menu, nullptr);
    EXPECT_STREQ(menu->kind(), "menu");
    EXPECT_EQ(menu->parent(), game_);
    EXPECT_EQ(menu->zOrder(), 10);
    // The menu and the button in it share tag 500, so the button is looked up inside the menu.
    auto* button = dynamic_cast<eng::ImageButton*>(menu->childByTag(500).get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->position(), eng::Vec2(512, 384));
    // Both states use one picture, so a press does not change the backdrop.
    EXPECT_EQ(button->normalFile(), "wonderful/w_bg1.png");
    EXPECT_EQ(button->pressedFile(), "wonderful/w_bg1.png");
}

INSTANTIATE_TEST_SUITE_P(Levels, RewardLevels,
                         ::testing::Values(LevelCase{1, 1, 3}, LevelCase{2, 4, 11}, LevelCase{3, 12, 19},
                                           LevelCase{7, 12, 19}),
                         [](const auto& p) { return "Level" + std::to_string(p.param.level); });

TEST_F(RewardTest, LevelZeroAwardsNothingAndHomeWorksAtOnce) {
    auto before = stock();
    game_->wonderful(0);
    // There is no star to wait for, so the screen is done without a frame having run.
    EXPECT_TRUE(game_->rewardDone);
    EXPECT_EQ(stock(), before);
    for (int tag : {503, 504, 505, 506, 507, 508, 509}) EXPECT_EQ(h_->find(tag), nullptr) << tag;
    // The backdrop, its panel and the glow still show.
    for (int tag : {500, 501, 502}) EXPECT_NE(h_->find(tag), nullptr) << tag;
    pressBackground();
    h_->frame();
    EXPECT_EQ(h_->sceneName(), "QXMainScene");
}

TEST_F(RewardTest, TheScreenCoversTheGamesOwnButtonsAndTheBaseIgnoresTheirTags) {
    // The game's home button and one more button of its own, below the reward's z-order.
    ASSERT_NE(game_->addHomeButton(6), nullptr);
    ASSERT_NE(game_->addBtnAtCenterByTag(900, 100, 5, 7, "wonderful/w_bg2.png", "wonderful/w_bg2.png", game_, COORD_GL),
              nullptr);
    // The button sits inside a menu with the same tag, hence the two lookups.
    auto* home = game_->childByTag(6)->childByTag(6).get();
    game_->wonderful(1);

    // While the star plays, a press on either reaches the reward background, which does nothing yet.
    h_->tap(72.5f, 715.5f);
    h_->tap(900, 100);
    h_->frame();
    // Both taps have to be recorded as 500: the backdrop took them although they fell on the
    // game's own buttons.
    std::vector<int> pressed;
    for (auto [tag, at] : game_->buttons) pressed.push_back(tag);
    EXPECT_EQ(pressed, (std::vector<int>{500, 500}));
    EXPECT_EQ(h_->layer(), game_);
    EXPECT_EQ(h_->audio().count("effect", "music/zoo_button.mp3"), 0);

    // Afterwards the base still ignores the game's own tags; only the background leads home.
    h_->advance(1.0);
    ASSERT_TRUE(game_->rewardDone);
    // The backdrop keeps a tap from reaching this button, so its press is handed straight to the
    // base class; the qualified name bypasses an override.
    game_->BasicLayer::onBtn(home);
    h_->frame();
    EXPECT_EQ(h_->layer(), game_);
    EXPECT_EQ(h_->audio().count("effect", "music/zoo_button.mp3"), 0);
    // The same point as before the stars ended, but now the background accepts it.
    h_->tap(900, 100);
    EXPECT_EQ(h_->audio().count("effect", "music/zoo_button.mp3"), 1);
    h_->frame();
    EXPECT_EQ(h_->sceneName(), "QXMainScene");
}

// Opens the reward in a harness of its own with the clock set to epoch, and returns the picture's
// file name, or an empty string if there is none.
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

// The pick follows the clock's second, so stepping the clock reaches every sticker.
TEST_F(RewardTest, OverManySecondsEachLevelDrawsEveryStickerOfItsPoolAndAddsOneToItsStock) {
    // A stock of 4 for every sticker, so an award that writes a fixed value shows.
    for (int s = 1; s <= 19; ++s) dm_write("stick" + std::to_string(s), 4);
    struct Pool {
        int level;
        std::set<int> stickers;
    };
    // The pools split stickers 1 to 19 without gap or overlap, so the three levels together reach
    // every sticker.
    const Pool pools[] = {{1, {1, 2, 3}}, {2, {4, 5, 6, 7, 8, 9, 10, 11}}, {3, {12, 13, 14, 15, 16, 17, 18, 19}}};
    for (const Pool& pool : pools) {
        SCOPED_TRACE("level " + std::to_string(pool.level));
        std::set<int> drawn;
        // Forty draws for a pool of eight at most leave room for repeats before each sticker has
        // come up.
        for (int second = 0; second < 40; ++second) {
            eng::Clock::advance(1.0);
            // Clears the last round's screen, or the lookup of tag 503 could return its picture;
            // the inner loop also removes duplicates.
            for (int tag = 500; tag <= 509; ++tag) {
                while (game_->childByTag(tag)) game_->removeChildByTag(tag);
            }
            auto before = stock();
            game_->wonderful(pool.level);
            auto after = stock();
            int awarded = 0;
            for (int s = 1; s <= 19; ++s) {
                if (after[s] == before[s]) continue;
                EXPECT_EQ(awarded, 0) << "a second sticker changed: " << s;
                EXPECT_EQ(after[s], before[s] + 1) << "sticker " << s;
                awarded = s;
            }
            // Also fails when nothing was awarded, as no pool holds 0.
            ASSERT_EQ(pool.stickers.count(awarded), 1u) << "sticker " << awarded;
            drawn.insert(awarded);
            // The picture shows the sticker awarded.
            auto* picture = dynamic_cast<eng::Sprite*>(game_->childByTag(503).get());
            ASSERT_NE(picture, nullptr);
            // The set is sorted, so its first element is the pool's lowest: sticker 14 of level 3
            // gives 14 - 12 + 1, "w_pic3_3.png".
            EXPECT_EQ(picture->file(), "wonderful/w_pic" + std::to_string(pool.level) + "_" +
                                           std::to_string(awarded - *pool.stickers.begin() + 1) + ".png");
        }
        EXPECT_EQ(drawn, pool.stickers);
    }
}

// A pack without one star frame: the stars keep their timing, since the
// reward's flow waits for each star's end.
TEST(RewardMissingFrame, TheStarsKeepTheirTimeAndPictureWhenAFrameIsMissing) {
    namespace fs = std::filesystem;
    // Without a middle frame the star still ends on frame 9; without frame 9 it rests on the last
    // one there is, frame 8.
    struct Row {
        const char* missing;
        int level;
        int star;  // the star whose frame is missing
        const char* restsOn;
    } rows[] = {
        {"wonderful/w_star1/w_star1_5.png", 1, 1, "wonderful/w_star1/w_star1_9.png"},
        {"wonderful/w_star2/w_star2_9.png", 2, 2, "wonderful/w_star2/w_star2_8.png"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.missing);
        // A copy of the pack made of links, with one picture left out: only
        // the folders on the way to it are real.
        const fs::path pack = fs::absolute(Harness::packDir());
        // The process id keeps runs at the same time apart; the removal clears what an earlier run
        // with that id may have left.
        const fs::path copy = fs::temp_directory_path() / ("zoo-reward-pack-" + std::to_string(::getpid()));
        fs::remove_all(copy);
        fs::path from = pack, to = copy;
        // Goes down the path one step at a time, linking everything beside the step. For
        // w_star1_5.png it links the rest of the pack, then the rest of "wonderful", then the
        // other frames of the star.
        for (const auto& step : fs::path(row.missing)) {
            fs::create_directories(to);
            for (const auto& entry : fs::directory_iterator(from)) {
                if (entry.path().filename() != step) fs::create_symlink(entry.path(), to / entry.path().filename());
            }
            from /= step;
            to /= step;
        }
        // Checks the copy itself: the chosen frame is gone and others can be reached through the
        // links.
        ASSERT_FALSE(fs::exists(copy / row.missing));
        ASSERT_TRUE(fs::exists(copy / "wonderful/w_star1/w_star1_1.png"));
        {
            // The inner block ends the harness before the copy it reads from is deleted.
            Harness::Options o;
            o.assets = copy.string();
            Harness h(o);
            dm_init();
            h.run(ProbeLayer::scene());
            auto* game = h.layerAs<ProbeLayer>();
            ASSERT_NE(game, nullptr);
            const double t0 = h.now();
            game->wonderful(row.level);
            // Stops 0.1 seconds after the last star, at 1.0 for level 1 and 1.9 for level 2.
            h.advance(0.9 * row.level + 0.1);
            EXPECT_TRUE(h.logged(std::string("image not found :") + row.missing));
            std::vector<double> starSounds;
            for (const auto& call : h.audio().calls()) {
                if (call.what == "effect" && call.file == "music/zoo_star.mp3") starSounds.push_back(call.at - t0);
            }
            ASSERT_EQ(starSounds.size(), static_cast<size_t>(row.level));
            // The second star has to sound at 1.8 seconds even though one of its frames is
            // missing.
            for (int i = 1; i <= row.level; ++i) EXPECT_NEAR(starSounds[i - 1], 0.9 * i, kFrame / 2) << "star " << i;
            auto* star = dynamic_cast<eng::Sprite*>(h.find(506 + row.star));
            ASSERT_NE(star, nullptr);
            EXPECT_EQ(star->file(), row.restsOn);
            EXPECT_TRUE(game->rewardDone);
        }
        // Removes the links themselves and does not follow them, so the real pack stays whole.
        fs::remove_all(copy);
    }
}

TEST(RewardSeed, TwoAwardsInOneSecondAgree) {
    std::set<std::string> seen;
    // Each second is played twice in separate harnesses, so only the clock can make the two picks
    // agree.
    for (long second = 1'800'000'000; second < 1'800'000'040; ++second) {
        std::string a = awardedPicture(second, 3);
        EXPECT_EQ(a, awardedPicture(second, 3));
        seen.insert(a);
    }
    // Also rules out a pick that never changes, or an empty name returned each time.
    EXPECT_GT(seen.size(), 3u);  // and different seconds do pick different stickers
}

TEST_F(RewardTest, TheAwardSurvivesARestart) {
    game_->wonderful(2);
    auto awarded = stock();
    int sticker = 0;
    // Works because the stock starts empty here: the only count of 1 is the sticker just awarded.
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
