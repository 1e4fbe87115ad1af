/*
 * Plays the find-the-item scene through a harness that supplies the clock, frames and touches,
 * then checks the nodes, sounds and stored stickers that result. The fixture's begin() opens a
 * game on a chosen level and notes the time it was built; slideIn() waits until input is on, and
 * press() taps an item where it stands. Nodes are looked up by number tags, so the tag arithmetic
 * in the helpers must match the scene's. Two tables drive the parameterised tests: one holds the
 * expected layout per level, the other the times that decide the reward. The remaining tests cover
 * hints, leaving by the home button, random touches, asset names and screenshots.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <set>

#include "GameFixture.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/ImageButton.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "framework/SceneRoutes.h"
#include "games/find_goods/QXFindGoodsScene.h"
#include "store/Store.h"

namespace {

constexpr const char* kPass = "music/zoo_pass.mp3";
constexpr const char* kGood = "music/zoo_good.mp3";

// Expected look of one level. panelX and items run in parallel: item k lies at items[k - 1] and
// its target rests at (panelX[k - 1], restY), so both lists need the same length and order.
struct Layout {
    int level;
    std::vector<float> panelX;
    float restY;
    const char* found;  // found look of the target, %d = item
    std::vector<eng::Vec2> items;
    const char* notFound;  // %d = item
};

// Level 0 has three items and the others four. Levels count from 0, but the numbers in the picture
// names checked below count from 1, so level 2 uses f_bg3.png and f_pic3_1.png.
const Layout kLayouts[] = {
    {0, {235, 512, 789}, 78, "findRes/f_mx%d.png", {{827, 566}, {790, 395}, {316.5f, 419.5f}}, "findRes/f_mx_y%d.png"},
    {1,
     {207.5f, 422, 636.5f, 851},
     72,
     "findRes/f_num%d.png",
     {{749.5f, 243}, {178.5f, 545}, {532.5f, 535.5f}, {779.5f, 595}},
     "findRes/f_num_y%d.png"},
    {2,
     {207.5f, 422, 636.5f, 851},
     72,
     "findRes/f_word%d.png",
     {{799, 356.5f}, {639, 704}, {216, 467.5f}, {487, 237.5f}},
     "findRes/f_word_y%d.png"},
};

// GoogleTest finds this overload through the namespace of Layout, so it must stay in the same
// namespace; failure messages then show the level instead of raw bytes.
void PrintTo(const Layout& l, std::ostream* os) { *os << "level " << l.level; }

// The format must take exactly one int: "findRes/f_num%d.png" with 2 gives "findRes/f_num2.png". A
// result longer than 63 characters would be cut off by snprintf.
std::string named(const char* format, int k) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, k);
    return buf;
}

class FindGoodsTest : public GameFixture {
protected:
    // The level is chosen through the start time given to the harness, and the check on
    // game->level confirms that the choice worked. A failed ASSERT here leaves only this helper,
    // not the test that called it.
    void begin(int level) {
        Harness::Options o;
        o.epoch = epochPicking(level);
        game = enter<QXFindGoodsScene>(Route::FindGoods, o);
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(game->level, level);
        built = h->now();
    }
    // The tray takes half a second to rise; the two extra frames carry the clock past that edge so
    // that input is on.
    void slideIn() { h->advance(0.5 + 2 * kFrame); }

    // The menu and the button inside it carry the same tag, 40 + k, hence the two lookups. The
    // result is null if the menu is missing or its child is not an ImageButton.
    eng::ImageButton* button(int k) const {
        auto* menu = h->find(40 + k);
        return menu ? dynamic_cast<eng::ImageButton*>(menu->childByTag(40 + k).get()) : nullptr;
    }
    // Taps the spot whether or not the button is enabled or visible, so the tests also use it to
    // show that a press has no effect.
    void press(int k) {
        auto* b = button(k);
        ASSERT_NE(b, nullptr) << k;
        h->tap(b->position().x, b->position().y);
    }
    // Item numbers whose hint copy is on screen.
    std::set<int> pulsing() const {
        std::set<int> out;
        for (int k = 1; k <= 4; ++k) {
            if (h->find(50 + k)) out.insert(k);
        }
        return out;
    }
    // For level 1 and item 3 the tag is 23. All matches are returned so that a test can tell a
    // replaced look from a second one laid over the first.
    std::vector<eng::Node*> targets(int level, int k) const { return h->findAll(10 * (level + 1) + k); }

    QXFindGoodsScene* game = nullptr;
    // Harness time just after the scene was entered. Tests advance by built + t - h->now(), which
    // lands on a fixed moment however much time the earlier steps took.
    double built = 0;
};

TEST_F(FindGoodsTest, EntryPlaysItsMusicAndPressesDuringTheSlideInDoNothing) {
    begin(1);
    const auto& calls = h->audio().calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].what, "music");
    EXPECT_EQ(calls[0].file, "music/zoo_game1_bgm.mp3");
    EXPECT_TRUE(calls[0].loop);

    h->advance(0.3);
    EXPECT_FALSE(game->inputEnabled);
    for (int k = 1; k <= 4; ++k) {
        // The tray is still rising, but the items already sit where they will stay.
        ASSERT_NE(button(k), nullptr);
        press(k);
    }
    // The home button is at this spot and must be dead during the slide-in too. The frame that
    // follows gives a scene change the chance to show itself before the name is checked.
    h->tap(72.5f, 715.5f);
    h->frame();
    EXPECT_EQ(h->audio().count("effect"), 0);
    ASSERT_EQ(h->sceneName(), "QXFindGoodsScene");
    EXPECT_EQ(game->menuVec.size(), 4u);

    // Together with the 0.3 s above this passes the half second of the slide-in, and the same kind
    // of press now counts.
    h->advance(0.2 + 2 * kFrame);
    EXPECT_TRUE(game->inputEnabled);
    press(2);
    EXPECT_EQ(h->audio().count("effect", kPass), 1);
}

class FindGoodsLayouts : public FindGoodsTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(FindGoodsLayouts, EachFindSwapsTheLookBurstsStarsAndCannotBeRepeated) {
    const Layout& L = GetParam();
    begin(L.level);
    slideIn();

    auto* bg = dynamic_cast<eng::Sprite*>(h->find(L.level));
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->file(), "findRes/f_bg" + std::to_string(L.level + 1) + ".png");
    EXPECT_EQ(bg->position(), eng::Vec2(512, 384));
    auto* tray = dynamic_cast<eng::Sprite*>(h->find(3));
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->file(), "findRes/f_pic1.png");
    EXPECT_EQ(tray->position(), eng::Vec2(512, 80.5f));
    auto panels = h->findAll(4);
    ASSERT_EQ(panels.size(), L.panelX.size());
    for (size_t i = 0; i < panels.size(); ++i) {
        EXPECT_FLOAT_EQ(panels[i]->position().x, L.panelX[i]);
        EXPECT_FLOAT_EQ(panels[i]->position().y, L.restY);
    }
    const int n = static_cast<int>(L.items.size());
    ASSERT_EQ(game->targetVec.size(), static_cast<size_t>(n));

    // Found in reverse order: any order will do.
    for (int k = n; k >= 1; --k) {
        SCOPED_TRACE(k);
        ASSERT_NE(button(k), nullptr);
        EXPECT_EQ(button(k)->position(), L.items[k - 1]);
        const std::string picture = "findRes/f_pic" + std::to_string(L.level + 1) + "_" + std::to_string(k);
        EXPECT_EQ(button(k)->normalFile(), picture + ".png");
        EXPECT_EQ(button(k)->pressedFile(), picture + "_sel.png");
        auto before = targets(L.level, k);
        ASSERT_EQ(before.size(), 1u);
        // Copied before the press, because the target is looked up afresh afterwards and the old
        // node is not used again.
        eng::Vec2 at = before[0]->position();
        EXPECT_EQ(at, eng::Vec2(L.panelX[static_cast<size_t>(k - 1)], L.restY));
        EXPECT_EQ(dynamic_cast<eng::Sprite*>(before[0])->file(), named(L.notFound, k));
        EXPECT_EQ(before[0]->zOrder(), 0);
        int passes = h->audio().count("effect", kPass);

        press(k);
        EXPECT_EQ(h->audio().count("effect", kPass), passes + 1);
        auto after = targets(L.level, k);
        ASSERT_EQ(after.size(), 1u);
        auto* look = dynamic_cast<eng::Sprite*>(after[0]);
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->file(), named(L.found, k));
        EXPECT_EQ(look->zOrder(), 1);
        EXPECT_EQ(look->position(), at);
        bool burst = false;
        // Tag 0 is not special to the stars: on level 0 the background has it too. The cast, file
        // name and position pick out the burst that belongs to this find.
        for (auto* p : h->findAll(0)) {
            auto* stars = dynamic_cast<eng::ParticleSystem*>(p);
            burst |= stars && stars->file() == "right_star.plist" && stars->position() == at && stars->zOrder() == 1;
        }
        EXPECT_TRUE(burst);
        // The item stays in the picture but no longer reacts.
        EXPECT_TRUE(button(k)->visible());
        EXPECT_FALSE(button(k)->enabled());
        press(k);
        h->frame();
        EXPECT_EQ(h->audio().count("effect", kPass), passes + 1);
    }
    EXPECT_TRUE(game->targetVec.empty());
    EXPECT_TRUE(game->menuVec.empty());

    // These two steps bracket the pause of one second between the last find and the closing sound:
    // silent just before, played once just after.
    h->advance(1.0 - 2 * kFrame);
    EXPECT_EQ(h->audio().count("effect", kGood), 0);
    h->advance(3 * kFrame);
    EXPECT_EQ(h->audio().count("effect", kGood), 1);
    // The whole game took only a few seconds, far below the 60 s limit for three stars.
    EXPECT_EQ(game->rewardLevel, 3);
}

INSTANTIATE_TEST_SUITE_P(Pictures, FindGoodsLayouts, ::testing::ValuesIn(kLayouts),
                         [](const auto& p) { return "level" + std::to_string(p.param.level); });

TEST_F(FindGoodsTest, HintsPulseARemainingItemEveryTenSecondsAndEachFindRestartsTheCountdown) {
    begin(2);
    slideIn();

    // The first hint comes ten seconds after building.
    h->advance(built + 10 - 2 * kFrame - h->now());
    EXPECT_TRUE(pulsing().empty());
    h->advance(3 * kFrame);
    // Which item gets the hint is left open; the test takes whatever number it finds and follows
    // that one.
    auto first = pulsing();
    ASSERT_EQ(first.size(), 1u);
    int k = *first.begin();

    // While it pulses its button is hidden and cannot be pressed.
    auto* copy = dynamic_cast<eng::Sprite*>(h->find(50 + k));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->file(), "findRes/f_pic3_" + std::to_string(k) + ".png");
    EXPECT_EQ(copy->position(), button(k)->position());
    EXPECT_FALSE(h->find(40 + k)->visible());
    // It grows to 1.2 and back twice, half a second each way.
    for (auto [at, scale] : {std::pair{0.5, 1.2f}, {1.0, 1.0f}, {1.5, 1.2f}}) {
        // The copy is read at 10.5, 11 and 11.5 s, while the hint that owns it is still up. The
        // scale changes by 0.2 in half a second, so on average the tolerance of 0.02 allows for
        // about 0.05 s of timing error.
        h->advance(built + 10 + at - h->now());
        EXPECT_NEAR(copy->scaleX(), scale, 0.02f) << at;
        EXPECT_NEAR(copy->scaleY(), scale, 0.02f) << at;
    }
    press(k);
    EXPECT_EQ(h->audio().count("effect", kPass), 0);

    // Back after 2.0 s.
    h->advance(built + 12 - 2 * kFrame - h->now());
    EXPECT_EQ(pulsing(), first);
    h->advance(3 * kFrame);
    EXPECT_TRUE(pulsing().empty());
    EXPECT_TRUE(h->find(40 + k)->visible());

    // Every ten seconds without a find.
    h->advance(built + 20 - 2 * kFrame - h->now());
    EXPECT_TRUE(pulsing().empty());
    h->advance(3 * kFrame);
    EXPECT_EQ(pulsing().size(), 1u);

    // The item that pulsed first can be found now; that find at 25 s moves
    // the next hint from 30 s to 35 s.
    h->advance(built + 25 - h->now());
    // Must hold before the press: if item k were pulsing again, its hidden button would ignore the
    // tap and the countdown would not restart.
    ASSERT_TRUE(pulsing().empty());
    press(k);
    ASSERT_EQ(h->audio().count("effect", kPass), 1);
    double found = h->now();
    // A hint lasts two seconds, so one still due at 30 s would be visible at 30.5 s.
    h->advance(built + 30 + 0.5 - h->now());
    EXPECT_TRUE(pulsing().empty());
    h->advance(found + 10 - 2 * kFrame - h->now());
    EXPECT_TRUE(pulsing().empty());
    h->advance(3 * kFrame);
    EXPECT_EQ(pulsing().size(), 1u);
}

TEST_F(FindGoodsTest, HintsNeverPickAFoundItemAndStopWhenAllAreFound) {
    begin(1);
    slideIn();
    press(1);
    press(3);
    press(4);
    ASSERT_EQ(h->audio().count("effect", kPass), 3);
    double found = h->now();
    // Only item 2 is left. One round could pick it by luck, so six are played.
    for (int round = 1; round <= 6; ++round) {
        // Round 1 looks 0.1 s after the hint starts and again 2.2 s after, when it is over.
        // Measuring from the last find keeps later rounds from drifting.
        h->advance(found + 10 * round + 0.1 - h->now());
        EXPECT_EQ(pulsing(), std::set<int>{2}) << round;
        h->advance(2.1);
        EXPECT_TRUE(pulsing().empty());
    }
    press(2);
    // Long enough for two more hint periods, and for the closing sound to come once.
    h->advance(25);
    EXPECT_TRUE(pulsing().empty());
    EXPECT_EQ(h->audio().count("effect", kGood), 1);
}

TEST_F(FindGoodsTest, TheHomeButtonAfterTheSlideInLeadsToANewMapWithTheButtonSound) {
    begin(0);
    slideIn();
    // Drops the sounds of the entry, so the exact list compared below holds only what the tap
    // caused.
    h->audio().clear();
    h->tap(72.5f, 715.5f);
    // Checked before the next frame: the sound comes with the tap itself, while the new scene is
    // looked for one frame later.
    EXPECT_EQ(h->audio().files("effect"), std::vector<std::string>{"music/zoo_button.mp3"});
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXMainScene");
    // The game's music stops and is unloaded on the way out.
    EXPECT_EQ(h->audio().count("music-stop"), 1);
    EXPECT_EQ(h->audio().count("unload", "music/zoo_game1_bgm.mp3"), 1);
    EXPECT_EQ(h->audio().count("music", "music/zoo_bgm.mp3"), 1);
}

// The counted time runs from building to the end of the pause after the last find.
struct Timing {
    double lastFindAt;  // seconds after building
    int seconds;
    int stars;
};

void PrintTo(const Timing& t, std::ostream* os) { *os << "last find at " << t.lastFindAt << " s"; }

class FindGoodsTimings : public FindGoodsTest, public ::testing::WithParamInterface<Timing> {};

TEST_P(FindGoodsTimings, TheRewardLevelFollowsTheCountedSeconds) {
    const Timing& c = GetParam();
    begin(0);
    slideIn();
    press(1);
    press(2);
    // The hints now come at 11, 21, ... s after building, so item 3 is never hidden at the times below.
    h->advance(built + c.lastFindAt - h->now());
    // A hint on item 3 would swallow the press below, so a shift in the hint times should fail
    // here, where the cause is plain.
    ASSERT_TRUE(pulsing().empty());
    press(3);
    ASSERT_EQ(h->audio().count("effect", kPass), 3);
    h->advance(1.0 + 2 * kFrame);
    EXPECT_EQ(h->audio().count("effect", kGood), 1);
    // Whole seconds are counted and the pause is included: a last find at 59.5 s ends the count at
    // 60.5 s, which gives 60.
    EXPECT_EQ(game->seconds, c.seconds);
    EXPECT_EQ(game->rewardLevel, c.stars);
    EXPECT_FALSE(game->inputEnabled);

    // Exactly one sticker may be awarded, from a range set by the stars: 12 to 19 for three, 4 to
    // 11 for two, 1 to 3 for one. This relies on the store holding no earlier award when the test
    // starts.
    int awarded = 0;
    int first = c.stars == 3 ? 12 : c.stars == 2 ? 4 : 1;
    int last = c.stars == 3 ? 19 : c.stars == 2 ? 11 : 3;
    for (int s = 1; s <= 19; ++s) {
        int n = dm_readint("stick" + std::to_string(s));
        if (n == 0) continue;
        EXPECT_EQ(n, 1);
        EXPECT_GE(s, first);
        EXPECT_LE(s, last);
        ++awarded;
    }
    EXPECT_EQ(awarded, 1);

    // Once the stars have played, the reward background leads to a new map.
    h->advance(0.9 * c.stars + 2 * kFrame);
    EXPECT_EQ(h->audio().count("effect", "music/zoo_star.mp3"), c.stars);
    h->tap(512, 384);
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXMainScene");
}

// Each pair straddles a limit: 60 s still earns three stars and 61 s two; 120 s still earns two
// and 121 s one.
INSTANTIATE_TEST_SUITE_P(Edges, FindGoodsTimings,
                         ::testing::Values(Timing{59.5, 60, 3}, Timing{60.5, 61, 2}, Timing{119.5, 120, 2},
                                           Timing{120.5, 121, 1}),
                         [](const auto& p) { return std::to_string(p.param.seconds) + "s"; });

// Thousands of random touches over a dozen games, each from its start until
// the reward leads back to the map: no crash, and the reward opens once.
TEST_F(FindGoodsTest, MonkeyTouchesReachTheRewardOnce) {
    int total = 0;
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE(run);
        begin(run % 3);
        // A fixed seed per run lets a failing run be repeated. The distributions may give other
        // values under another standard library.
        std::mt19937 rng(1234 + run);
        // The ranges reach 20 units past 0 to 1024 and 0 to 768, so some touches land outside the
        // picture.
        std::uniform_real_distribution<float> sx(-20, 1044), sy(-20, 788), jitter(-60, 60);
        std::uniform_int_distribution<int> pick(0, 9);
        ASSERT_NE(h->find(6), nullptr);
        eng::Rect home = h->find(6)->childByTag(6)->boundingBox();
        int touches = 0;
        // The cap turns a game that never finishes into a failed scene check below instead of an
        // endless loop. The scene is asked for by name because the game pointer may be stale once
        // the map is open.
        while (touches < 5000 && h->sceneName() == "QXFindGoodsScene") {
            float x, y;
            // Anywhere but the home button, which would end the game early.
            do {
                x = sx(rng);
                y = sy(rng);
            } while (home.contains(eng::Vec2(x, y)));
            h->down(x, y);
            // About three touches in ten become drags. Many of the others go down and up with no
            // frame between them, and one in ten is released to the side of where it began.
            if (pick(rng) < 3) {
                h->frame();
                h->move(x + jitter(rng), y + jitter(rng));
            }
            if (pick(rng) < 2) h->frame();
            h->up(x + (pick(rng) == 0 ? jitter(rng) : 0), y);
            ++touches;
            // Mostly quick taps, now and then a pause long enough for hints.
            int frames = pick(rng) == 0 ? 30 + pick(rng) * 20 : pick(rng) % 4;
            // One touch in ten is followed by 30 to 210 frames, the others by 0 to 3.
            for (int f = 0; f < frames; ++f) h->frame();
        }
        total += touches;
        EXPECT_EQ(h->sceneName(), "QXMainScene");
        EXPECT_EQ(h->audio().count("effect", kGood), 1);
        // The sounds are counted before this, since they go with the harness. Harness and routes
        // are both dropped so that begin() can start afresh within the same test.
        h.reset();
        SceneRoutes::clear();
    }
    RecordProperty("touches", total);
    EXPECT_GE(total, 2000);
}

// The scene's catalogue is in the pack, and names everything a played game shows and plays.
TEST_F(FindGoodsTest, EveryAssetTheSceneUsesIsCataloguedAndInThePack) {
    auto names = QXFindGoodsScene::assetNames();
    std::set<std::string> catalogue(names.begin(), names.end());
    for (int level = 0; level < 3; ++level) {
        begin(level);
        std::set<std::string> used;
        // Adds the files of the nodes present at this moment. It is called repeatedly because hint
        // copies, found looks and stars are not there from the start.
        auto note = [&] {
            // A named std::function, since the lambda has to call itself for the children.
            std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
                if (auto* s = dynamic_cast<eng::Sprite*>(n); s && !s->file().empty()) used.insert(s->file());
                if (auto* b = dynamic_cast<eng::ImageButton*>(n)) {
                    used.insert(b->normalFile());
                    used.insert(b->pressedFile());
                }
                if (auto* p = dynamic_cast<eng::ParticleSystem*>(n)) used.insert(p->file());
                for (const auto& c : n->children()) walk(c.get());
            };
            walk(h->layer());
        };
        slideIn();
        note();
        // Half a second into the first hint, so its copy is in the tree when the files are noted.
        h->advance(built + 10.5 - h->now());
        note();
        for (int k = 1; k <= static_cast<int>(game->pointArr.size()); ++k) {
            press(k);
            note();
        }
        for (const auto& c : h->audio().calls()) {
            if (!c.file.empty()) used.insert(c.file);
        }
        h.reset();
        SceneRoutes::clear();
        // Checks one direction only: a catalogued name that was not met during play is not
        // reported.
        for (const auto& n : used) EXPECT_TRUE(catalogue.count(n)) << n << " is used but not catalogued";
    }
    // With the pack as the only root, a name that resolves must come from there; an empty path
    // means it was not found.
    eng::Files::setAssetRoots({Harness::packDir()});
    for (const auto& n : catalogue) EXPECT_FALSE(eng::Files::fullPath(n).empty()) << n << " is not in the pack";
}

// Pictures for a person to look at: the slide-in, a hint and a find.
TEST_F(FindGoodsTest, ScreenshotsOfSlideInHintAndFind) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "zoo-find-goods-shots";
    fs::create_directories(dir);
    for (int level = 0; level < 3; ++level) {
        begin(level);
        std::string L = std::to_string(level);
        // Halfway through the slide-in, so the tray is caught in motion.
        h->advance(0.25);
        EXPECT_TRUE(h->screenshot((dir / ("slide_in_" + L + ".png")).string()));
        // The first hint starts at 10 s and is at its largest, 1.2, half a second later.
        h->advance(built + 10.5 - h->now());
        ASSERT_EQ(pulsing().size(), 1u);
        EXPECT_TRUE(h->screenshot((dir / ("hint_" + L + ".png")).string()));
        // Moves to 12.5 s, past the end of the hint at 12 s, so items 1 and 2 can both be pressed
        // whichever one was pulsing.
        h->advance(2);
        press(1);
        press(2);
        h->advance(0.3);
        EXPECT_TRUE(h->screenshot((dir / ("find_" + L + ".png")).string()));
        for (int k = 3; k <= static_cast<int>(game->pointArr.size()); ++k) press(k);
        // One second for the pause, then three for the reward: at 0.9 s a star, three stars need
        // 2.7 s.
        h->advance(1.0 + 3.0);
        ASSERT_TRUE(game->rewardDone);
        EXPECT_TRUE(h->screenshot((dir / ("reward_" + L + ".png")).string()));
        h.reset();
        SceneRoutes::clear();
    }
}

}  // namespace
