#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <set>

#include "GameFixture.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "framework/SceneRoutes.h"
#include "games/clear_droppings/QXClearShitScene.h"
#include "store/Store.h"

namespace {

using Scene = QXClearShitScene;

constexpr const char* kGood = "music/zoo_good.mp3";
constexpr const char* kButton = "music/zoo_button.mp3";

// The game's numbers, as its rules give them.
constexpr int kWalkingTag = 1, kSquattingTag = 2, kHomeTag = 6, kFirstDroppingTag = 10, kHandTag = 40;
constexpr int kRewardTag = 500;  // the reward screen's button
constexpr int kDroppingZ = 1, kAnimalZ = 2, kHandZ = 2;
constexpr float kWalkSpeed = 800;         // points a second
constexpr double kDropDelay = 1.4;        // from the squat to the dropping
constexpr double kDroppingSeconds = 0.7;  // its 7 frames, then the walk on
constexpr const char* kMusic = "music/zoo_game3_bgm.mp3";
constexpr const char* kGameOverLine = "游戏结束";
constexpr const char* kClearShit = "clearShit";

// Frame prefix of animal 0..2: "p" walks (9 frames), "l" squats (25), "bb" is its dropping (7).
std::string framePrefix(int animal, const std::string& kind) {
    std::string n = std::to_string(animal + 1);
    return "clearRes/c_dw" + n + "/c_dw" + n + "_" + kind + "/c_dw" + n + "_" + kind;
}
// Spot i = 5 * row + column, rows from the top; columns 210 apart.
constexpr float kWalkX0[3] = {-33, 71, 47};
constexpr float kWalkY[3][4] = {{834, 645, 456, 267}, {834, 643, 456, 267}, {849, 658, 471, 282}};
constexpr float kDropY[3][4] = {{702, 512, 324, 135}, {702, 505, 324, 135}, {702, 514, 324, 135}};
eng::Vec2 walkSpot(int animal, int i) {
    return eng::Vec2(210.0f * static_cast<float>(i % 5) + kWalkX0[animal], kWalkY[animal][i / 5]);
}
eng::Vec2 dropSpot(int animal, int i) {
    return eng::Vec2(210.0f * static_cast<float>(i % 5) + 92, kDropY[animal][i / 5]);
}

class ClearDroppingsTest : public GameFixture {
protected:
    // A new game; unless guided, the store already says the guided start is done.
    void begin(bool guided = false, const Harness::Options& options = {}) {
        start(options);
        if (!guided) dm_write(kClearShit, 1);
        visit();
    }
    // Another visit on the same store, as the map would start it.
    void visit() {
        game = show<Scene>(Route::ClearShit);
        ASSERT_NE(game, nullptr);
    }
    bool touchable() const { return game->touchListener && game->touchListener->enabled(); }
    bool handShown() const { return h->find(kHandTag) != nullptr; }

    // Runs until touches are on (or a hand shows, when `orHand`); false after a minute and a half.
    bool waitForTouches(bool orHand = false) {
        for (int i = 0; i < 90 * 60 && h->layer() == game; ++i) {
            if (touchable() || (orHand && handShown())) return true;
            h->frame();
        }
        return false;
    }
    // Where the pack draws a dropping within its frame: clear of the home button, which covers spot 0.
    static eng::Vec2 poo(const eng::Node* dropping) { return dropping->position() + eng::Vec2(50, -65); }
    void tapOn(const eng::Node* dropping) { h->tap(poo(dropping).x, poo(dropping).y); }
    // Waits for the stage's droppings and taps them all, oldest first.
    void clearStage() {
        ASSERT_TRUE(waitForTouches());
        auto stage = game->droppings;
        for (const auto& d : stage) tapOn(d.get());
    }
    void playTo(int count) {
        while (game->dropCount < count) {
            ASSERT_NO_FATAL_FAILURE(clearStage());
            h->frame();
            ASSERT_EQ(h->layer(), game) << "a tap left the game";
        }
    }
    // How many of animal a's 41 frames (9 walking, 25 squatting, 7 of its dropping) either cache holds.
    static constexpr size_t kAnimalFrames = 41;
    static size_t heldFrames(int animal) {
        auto& d = eng::Director::instance();
        size_t held = 0;
        for (auto [kind, frames] : {std::pair<const char*, int>{"p", 9}, {"l", 25}, {"bb", 7}}) {
            for (int f = 1; f <= frames; ++f) {
                std::string name = framePrefix(animal, kind) + std::to_string(f) + ".png";
                held += d.pictures().contains(name) || d.frameCache().find(name);
            }
        }
        return held;
    }
    eng::Size walkSize(int animal) const {
        auto t = eng::Director::instance().pictures().load(framePrefix(animal, "p") + "1.png");
        return t ? eng::Size(static_cast<float>(t->width()), static_cast<float>(t->height())) : eng::Size();
    }
    int awardedSticker() const {
        int found = 0;
        for (int s = 1; s <= 19; ++s) {
            if (dm_readint("stick" + std::to_string(s)) != 0) {
                EXPECT_EQ(found, 0) << "a second sticker " << s;
                found = s;
            }
        }
        return found;
    }

    Scene* game = nullptr;
};

TEST_F(ClearDroppingsTest, EntryPreloadsStartsTheMusicAndKeepsTouchesOff) {
    begin();
    EXPECT_EQ(h->audio().files("music"), std::vector<std::string>{kMusic});
    EXPECT_TRUE(h->audio().calls().front().loop);
    EXPECT_FALSE(touchable());
    std::vector<std::string> own{"clearRes/c_bg.png", "foodRes/fd_home.png", "foodRes/fd_home1.png", "shouzhi1.png",
                                 "shouzhi2.png"};
    for (const auto& name : own) EXPECT_TRUE(eng::Director::instance().pictures().contains(name)) << name;
    // Of the animals' frames, only those of the stage's own.
    for (int a = 0; a < 3; ++a) EXPECT_EQ(heldFrames(a), a == game->animal ? kAnimalFrames : 0u) << a;
    EXPECT_EQ(game->dropCount, 3);
    ASSERT_EQ(game->spotOrder.size(), 20u);
    EXPECT_EQ(std::set<int>(game->spotOrder.begin(), game->spotOrder.end()).size(), 20u);
    EXPECT_EQ(*std::max_element(game->spotOrder.begin(), game->spotOrder.end()), 19);

    // The animal starts just beyond the right edge, standing on the bottom.
    ASSERT_NE(game->animalSprite, nullptr);
    eng::Size size = walkSize(game->animal);
    ASSERT_GT(size.width, 0);
    auto* animal = h->find(kWalkingTag);
    EXPECT_EQ(animal, game->animalSprite.get());
    EXPECT_EQ(animal->zOrder(), kAnimalZ);
    EXPECT_NEAR(animal->position().x, 1024 + size.width / 2, 14);
    EXPECT_FLOAT_EQ(animal->position().y, size.height / 2);
    EXPECT_EQ(game->animalSprite->file().rfind(framePrefix(game->animal, "p"), 0), 0u);
}

TEST_F(ClearDroppingsTest, EachStageHoldsTheFramesOfItsOwnAnimalAlone) {
    begin();
    std::set<int> seen{game->animal};
    for (int count = 4; count <= 20; ++count) {
        ASSERT_NO_FATAL_FAILURE(playTo(count));
        SCOPED_TRACE(count);
        seen.insert(game->animal);
        for (int a = 0; a < 3; ++a) EXPECT_EQ(heldFrames(a), a == game->animal ? kAnimalFrames : 0u) << a;
    }
    // The stages changed animal, so some stage let the last one's frames go.
    EXPECT_GT(seen.size(), 1u);
}

TEST_F(ClearDroppingsTest, TheSpotsFollowTheGrid) {
    begin();
    for (int a = 0; a < 3; ++a) {
        ASSERT_EQ(game->walkSpots[a].size(), 20u);
        ASSERT_EQ(game->dropSpots[a].size(), 20u);
        for (int i = 0; i < 20; ++i) {
            SCOPED_TRACE(testing::Message() << "animal " << a << " spot " << i);
            EXPECT_EQ(game->walkSpots[a][static_cast<size_t>(i)], walkSpot(a, i));
            EXPECT_EQ(game->dropSpots[a][static_cast<size_t>(i)], dropSpot(a, i));
        }
    }
}

// Droppings at neighbouring spots must never overlap, or one tap could hit two.
TEST_F(ClearDroppingsTest, DroppingsOnNeighbouringSpotsDoNotOverlap) {
    begin();
    for (int a = 0; a < 3; ++a) {
        auto t = eng::Director::instance().pictures().load(framePrefix(a, "bb") + "1.png");
        ASSERT_NE(t, nullptr);
        for (int i = 0; i < 20; ++i) {
            for (int j = i + 1; j < 20; ++j) {
                float dx = std::abs(dropSpot(a, i).x - dropSpot(a, j).x),
                      dy = std::abs(dropSpot(a, i).y - dropSpot(a, j).y);
                EXPECT_TRUE(dx >= static_cast<float>(t->width()) || dy >= static_cast<float>(t->height()))
                    << "animal " << a << " spots " << i << " and " << j;
            }
        }
    }
}

TEST_F(ClearDroppingsTest, AStageWalksInSquatsDropsAndWalksOffTheLeftEdge) {
    begin();
    const int a = game->animal;
    const std::vector<int> order(game->spotOrder.begin(), game->spotOrder.begin() + 3);
    const eng::Size size = walkSize(a);
    auto animal = game->animalSprite;

    eng::Vec2 last = animal->position();
    double squatAt = -1, droppedAt = -1;
    bool sawLeftward = false, hidden = false;
    size_t placed = 0;
    int steady = 0, moving = 0;
    std::set<std::string> walkFrames;
    while (!touchable() && h->now() < 90) {
        h->frame();
        auto* walker = h->find(kWalkingTag);
        auto* squat = h->find(kSquattingTag);
        if (walker) {
            if (walker->visible()) walkFrames.insert(dynamic_cast<eng::Sprite*>(walker)->file());
            eng::Vec2 p = walker->position();
            float dx = p.x - last.x;
            if ((p - last).length() > 0.01f) {
                // 800 points a second (less only in the frame a walk ends), mirrored exactly while it walks right.
                EXPECT_LE((p - last).length(), kWalkSpeed * kFrame + 0.01) << h->now();
                if (std::fabs((p - last).length() - kWalkSpeed * kFrame) < 0.01) ++steady;
                ++moving;
                EXPECT_EQ(walker->flippedX(), dx > 0) << h->now();
                if (dx < 0) sawLeftward = true;
                // It squats in the frame it arrives, and hides.
                EXPECT_TRUE(!squat || !walker->visible());
            }
            last = p;
            // It walks on when the dropping's 0.7 s have played.
            if (hidden && walker->visible()) {
                EXPECT_NEAR(h->now() - droppedAt, kDroppingSeconds, 1.5 * kFrame);
            }
            hidden = !walker->visible();
        }
        if (squat) {
            if (squatAt < 0) {
                squatAt = h->now();
                // It squats where it stopped, at its walking spot, while the walker is hidden.
                ASSERT_LT(placed, order.size());
                EXPECT_EQ(squat->position(), walkSpot(a, order[placed]));
                EXPECT_EQ(dynamic_cast<eng::Sprite*>(squat)->file(), framePrefix(a, "l") + "1.png");
                EXPECT_FALSE(walker && walker->visible());
                EXPECT_EQ(squat->zOrder(), kAnimalZ);
            }
        } else {
            squatAt = -1;
        }
        if (game->droppings.size() > placed) {
            ASSERT_EQ(game->droppings.size(), placed + 1);
            const auto& d = game->droppings.back();
            EXPECT_NEAR(h->now() - squatAt, kDropDelay, 1.5 * kFrame);
            droppedAt = h->now();
            EXPECT_EQ(d->position(), dropSpot(a, order[placed]));
            EXPECT_EQ(d->tag(), kFirstDroppingTag + static_cast<int>(placed));
            EXPECT_EQ(d->zOrder(), kDroppingZ);
            EXPECT_EQ(game->dropped, static_cast<int>(placed) + 1);
            ++placed;
        }
        // No touch before the animal has gone.
        EXPECT_TRUE(walker || placed == 3);
    }
    ASSERT_TRUE(touchable());
    EXPECT_EQ(placed, 3u);
    EXPECT_TRUE(sawLeftward);
    // Four walks: every frame at full speed but where one starts or ends.
    EXPECT_GE(steady, moving - 8);
    EXPECT_GT(steady, 20);
    // It walks looping through its 9 frames.
    std::set<std::string> nine;
    for (int f = 1; f <= 9; ++f) nine.insert(framePrefix(a, "p") + std::to_string(f) + ".png");
    EXPECT_EQ(walkFrames, nine);
    // Each dropping played its 7 frames and keeps the last.
    for (const auto& d : game->droppings) EXPECT_EQ(d->file(), framePrefix(a, "bb") + "7.png");
    // It ends just beyond the left edge and is taken away; no hand once the guided start is done.
    EXPECT_NEAR(animal->position().x, -size.width / 2, 0.01);
    EXPECT_EQ(animal->parent(), nullptr);
    EXPECT_EQ(h->find(kWalkingTag), nullptr);
    EXPECT_EQ(h->find(kSquattingTag), nullptr);
    EXPECT_FALSE(handShown());
    EXPECT_TRUE(game->leaving);
}

TEST_F(ClearDroppingsTest, TouchesDoNothingWhileTheAnimalWalksAndDrops) {
    begin();
    while (!touchable() && h->now() < 90) {
        // Tap the oldest dropping, and the home-free middle of the field, every few frames.
        if (!game->droppings.empty()) tapOn(game->droppings.front().get());
        h->tap(512, 384);
        h->advance(3 * kFrame);
    }
    ASSERT_TRUE(touchable());
    EXPECT_EQ(game->droppings.size(), 3u);
    EXPECT_EQ(h->audio().count("effect", kGood), 0);
    EXPECT_TRUE(game->inputEnabled);
}

TEST_F(ClearDroppingsTest, StagesGrowFromThreeToTwentyOnDistinctSpotsAndTheLastGivesThreeStars) {
    begin();
    for (int count = 3; count <= 20; ++count) {
        SCOPED_TRACE(count);
        ASSERT_EQ(game->dropCount, count);
        ASSERT_TRUE(waitForTouches());
        ASSERT_EQ(game->droppings.size(), static_cast<size_t>(count));
        std::set<std::pair<float, float>> at;
        std::vector<eng::Vec2> spots;
        for (int i = 0; i < 20; ++i) spots.push_back(dropSpot(game->animal, i));
        for (size_t i = 0; i < game->droppings.size(); ++i) {
            eng::Vec2 p = game->droppings[i]->position();
            at.insert({p.x, p.y});
            EXPECT_NE(std::find(spots.begin(), spots.end(), p), spots.end());
            EXPECT_EQ(game->droppings[i]->tag(), kFirstDroppingTag + static_cast<int>(i));
        }
        EXPECT_EQ(at.size(), static_cast<size_t>(count)) << "two droppings share a spot";
        auto stage = game->droppings;
        for (size_t i = 0; i < stage.size(); ++i) {
            tapOn(stage[i].get());
            EXPECT_EQ(stage[i]->parent(), nullptr);
            if (i + 1 < stage.size()) {
                EXPECT_EQ(game->droppings.size(), stage.size() - i - 1);
            }
        }
        // Cleared: the old droppings are gone, and touches wait for the next animal.
        if (count < 20) {
            EXPECT_TRUE(game->droppings.empty());
            EXPECT_FALSE(touchable());
            EXPECT_EQ(game->dropped, 0);
        }
    }
    EXPECT_EQ(game->dropCount, 21);
    EXPECT_EQ(game->rewardLevel, 3);
    EXPECT_EQ(h->audio().count("effect", kGood), 1);
    EXPECT_TRUE(h->logged(kGameOverLine));
    EXPECT_GE(awardedSticker(), 12);
}

struct Ending {
    int count;  // droppings of the stage with the wrong tap
    int level;
};
void PrintTo(const Ending& e, std::ostream* os) { *os << e.count << " droppings"; }

class ClearDroppingsEndings : public ClearDroppingsTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(ClearDroppingsEndings, AWrongTapEndsTheGameWithTheLevelOfTheStageReached) {
    const Ending& e = GetParam();
    begin();
    ASSERT_NO_FATAL_FAILURE(playTo(e.count));
    ASSERT_TRUE(waitForTouches());
    ASSERT_EQ(game->droppings.size(), static_cast<size_t>(e.count));
    tapOn(game->droppings.front().get());
    EXPECT_EQ(h->audio().count("effect", kGood), 0);
    // Any dropping but the oldest ends it.
    tapOn(game->droppings[1].get());
    EXPECT_EQ(h->audio().count("effect", kGood), 1);
    EXPECT_TRUE(h->logged(kGameOverLine));
    EXPECT_EQ(game->rewardLevel, e.level);
    EXPECT_FALSE(game->inputEnabled);
    int sticker = awardedSticker();
    int first = e.level == 1 ? 1 : e.level == 2 ? 4 : 12;
    int last = e.level == 1 ? 3 : e.level == 2 ? 11 : 19;
    EXPECT_GE(sticker, first);
    EXPECT_LE(sticker, last);
    // The droppings no longer react, and the reward opens once.
    size_t left = game->droppings.size();
    for (const auto& d : std::vector(game->droppings)) tapOn(d.get());
    EXPECT_EQ(game->droppings.size(), left);
    EXPECT_EQ(h->audio().count("effect", kGood), 1);

    // Once the stars have played, the reward background leads to a new map.
    h->advance(0.9 * e.level + 2 * kFrame);
    ASSERT_TRUE(game->rewardDone);
    h->tap(512, 384);
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXMainScene");
}

INSTANTIATE_TEST_SUITE_P(Boundaries, ClearDroppingsEndings,
                         ::testing::Values(Ending{3, 1}, Ending{5, 1}, Ending{6, 2}, Ending{9, 2}, Ending{10, 3},
                                           Ending{20, 3}),
                         [](const auto& p) { return std::to_string(p.param.count) + "droppings"; });

TEST_F(ClearDroppingsTest, ATouchCountsOnlyWhenItBeginsAndEndsOnTheSameDropping) {
    begin();
    ASSERT_TRUE(waitForTouches());
    auto oldest = game->droppings[0], newest = game->droppings[2];
    eng::Vec2 grass(512, 20);
    ASSERT_FALSE(oldest->boundingBox().contains(grass));

    // From the grass onto a dropping, and from a dropping off it: neither right nor wrong.
    struct Stroke {
        eng::Vec2 from, to;
    };
    for (const Stroke& s : {Stroke{grass, poo(oldest.get())}, Stroke{grass, poo(newest.get())},
                            Stroke{poo(oldest.get()), grass}, Stroke{poo(newest.get()), grass}}) {
        h->down(s.from.x, s.from.y);
        h->frame();
        h->up(s.to.x, s.to.y);
        h->frame();
    }
    EXPECT_EQ(game->droppings.size(), 3u);
    EXPECT_EQ(h->audio().count("effect", kGood), 0);

    tapOn(oldest.get());
    EXPECT_EQ(game->droppings.size(), 2u);
    EXPECT_EQ(oldest->parent(), nullptr);
}

// The pack draws each dropping in the lower right of its 170 x 180 frame:
// 71 x 74 points from 14 to 85 right of its centre and 16 to 90 below it.
struct GrassCase {
    const char* name;
    eng::Vec2 from;  // from the dropping's centre
    bool onIt;
};

void PrintTo(const GrassCase& c, std::ostream* os) { *os << c.name; }

class ClearDroppingsGrass : public ClearDroppingsTest, public ::testing::WithParamInterface<GrassCase> {};

TEST_P(ClearDroppingsGrass, OnlyATapWhereADroppingIsDrawnTouchesItTheGrassInItsFrameIsGrass) {
    const GrassCase& c = GetParam();
    begin();
    ASSERT_TRUE(waitForTouches());
    ASSERT_EQ(game->droppings.size(), 3u);
    // A later dropping, away from the home button's corner.
    auto later = game->droppings[1]->position() == eng::Vec2(92, 702) ? game->droppings[2] : game->droppings[1];
    eng::Vec2 at = later->position() + c.from;
    ASSERT_TRUE(later->boundingBox().contains(at));
    h->tap(at.x, at.y);
    h->frame();
    // On it, it is the wrong one and the game ends; beside it nothing happens.
    EXPECT_EQ(h->logged(kGameOverLine), c.onIt);
    EXPECT_EQ(game->inputEnabled, !c.onIt);
    EXPECT_EQ(game->droppings.size(), 3u);
    if (c.onIt) return;
    // The oldest is still taken where it is drawn.
    auto oldest = game->droppings.front();
    eng::Vec2 on = oldest->position() + eng::Vec2(50, -53);
    h->tap(on.x, on.y);
    EXPECT_EQ(game->droppings.size(), 2u);
    EXPECT_EQ(oldest->parent(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Touches, ClearDroppingsGrass,
                         ::testing::Values(GrassCase{"UpperLeftOfTheFrame", eng::Vec2(-60, 60), false},
                                           GrassCase{"LeftOfTheDrawing", eng::Vec2(8, -50), false},
                                           GrassCase{"AboveTheDrawing", eng::Vec2(50, -10), false},
                                           GrassCase{"LowerLeftOfTheFrame", eng::Vec2(-80, -85), false},
                                           GrassCase{"OnTheDrawing", eng::Vec2(50, -53), true},
                                           GrassCase{"ItsUpperLeftCorner", eng::Vec2(15, -17), true},
                                           GrassCase{"ItsLowerRightCorner", eng::Vec2(84, -89), true}),
                         [](const auto& p) { return std::string(p.param.name); });

// Once the stars have played, a touch the scene itself hears on the reward
// screen also leads to the map.
TEST_F(ClearDroppingsTest, ATouchOnTheRewardScreenHeardByTheSceneLeadsToTheMap) {
    begin();
    ASSERT_TRUE(waitForTouches());
    tapOn(game->droppings[1].get());
    ASSERT_FALSE(game->inputEnabled);
    h->advance(0.9 + 2 * kFrame);
    ASSERT_TRUE(game->rewardDone);
    // With the reward's own button out of the way, the scene hears the touch.
    ASSERT_TRUE(game->isEnableBtn(kRewardTag, false, game));
    h->down(300, 200);
    EXPECT_EQ(game->pressedNode.get(), game->childByTag(kRewardTag).get());
    h->up(300, 200);
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXMainScene");
}

TEST_F(ClearDroppingsTest, TheGuidedStartPointsTheWayAndIsRememberedOnTheSecondRightTap) {
    begin(true);
    EXPECT_EQ(dm_read(kClearShit), "");
    ASSERT_TRUE(waitForTouches(true));
    ASSERT_TRUE(handShown());
    EXPECT_FALSE(touchable());
    EXPECT_EQ(game->hintSteps, 1);
    // Its animal waits wholly beyond the left edge, standing still.
    ASSERT_NE(game->animalSprite, nullptr);
    EXPECT_LE(game->animalSprite->boundingBox().maxX(), 0);
    EXPECT_EQ(game->animalSprite->actionCount(), 0u);

    // The hand points at the oldest dropping, lowered by half its height.
    auto pointsAtOldest = [&] {
        auto* hand = h->find(kHandTag);
        ASSERT_NE(hand, nullptr);
        const auto& oldest = game->droppings.front();
        // Half the height of the dropping's picture in the pack.
        auto t = eng::Director::instance().pictures().load(framePrefix(game->animal, "bb") + "1.png");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(hand->position(), oldest->position() - eng::Vec2(0, static_cast<float>(t->height()) / 2));
        EXPECT_EQ(hand->zOrder(), kHandZ);
    };
    pointsAtOldest();
    // While it shows, the dropping cannot be tapped; it goes after 0.2 s.
    tapOn(game->droppings.front().get());
    EXPECT_EQ(game->droppings.size(), 3u);
    h->advance(0.2 - 2 * kFrame);
    EXPECT_TRUE(handShown());
    h->advance(3 * kFrame);
    EXPECT_FALSE(handShown());
    EXPECT_TRUE(touchable());

    tapOn(game->droppings.front().get());
    EXPECT_EQ(game->hintSteps, 2);
    EXPECT_EQ(dm_readint(kClearShit), 0);
    pointsAtOldest();
    h->advance(0.3);

    tapOn(game->droppings.front().get());
    EXPECT_EQ(game->hintSteps, 3);
    EXPECT_EQ(dm_read(kClearShit), "1");
    pointsAtOldest();
    h->advance(0.3);
    EXPECT_FALSE(handShown());

    // The next stage, and any later visit, shows no hand.
    tapOn(game->droppings.front().get());
    EXPECT_EQ(game->dropCount, 4);
    // The guided stage's animal waited beyond the left edge; only the new one walks now.
    EXPECT_EQ(h->findAll(kWalkingTag).size(), 1u);
    ASSERT_TRUE(waitForTouches(true));
    EXPECT_FALSE(handShown());
    EXPECT_TRUE(touchable());
    EXPECT_EQ(game->hintSteps, 3);

    visit();
    EXPECT_EQ(game->hintSteps, 0);
    ASSERT_TRUE(waitForTouches(true));
    EXPECT_FALSE(handShown());
    EXPECT_EQ(dm_read(kClearShit), "1");
}

TEST_F(ClearDroppingsTest, AGuidedGameLostBeforeTheSecondRightTapIsGuidedAgain) {
    begin(true);
    ASSERT_TRUE(waitForTouches());
    tapOn(game->droppings.front().get());
    tapOn(game->droppings.back().get());
    ASSERT_EQ(h->audio().count("effect", kGood), 1);
    EXPECT_EQ(dm_readint(kClearShit), 0);

    visit();
    ASSERT_TRUE(waitForTouches(true));
    EXPECT_TRUE(handShown());
    EXPECT_EQ(game->hintSteps, 1);
}

// The last right taps of a guided stage can come while a hand still shows;
// that hand must not open touches during the next animal's walk.
TEST_F(ClearDroppingsTest, QuickTapsAtTheEndOfTheGuidedStageKeepTheNextWalkUntouchable) {
    begin(true);
    ASSERT_TRUE(waitForTouches());
    auto stage = game->droppings;
    for (const auto& d : stage) tapOn(d.get());
    ASSERT_EQ(game->dropCount, 4);
    EXPECT_FALSE(handShown());
    h->advance(0.5);
    EXPECT_FALSE(touchable());
    while (game->droppings.empty() && h->now() < 90) h->frame();
    ASSERT_EQ(game->droppings.size(), 1u);
    h->advance(0.7);
    tapOn(game->droppings.front().get());
    EXPECT_EQ(game->droppings.size(), 1u);
    ASSERT_TRUE(waitForTouches());
    EXPECT_EQ(game->droppings.size(), 4u);
}

TEST_F(ClearDroppingsTest, TheHomeButtonLeadsToANewMapUntilTheRewardOpens) {
    begin();
    h->advance(1);
    h->audio().clear();
    h->tap(72.5f, 715.5f);
    EXPECT_EQ(h->audio().files("effect"), std::vector<std::string>{kButton});
    h->frame();
    ASSERT_EQ(h->sceneName(), "QXMainScene");

    // Leaving stops and unloads the music, nothing else, and empties both caches of this game.
    EXPECT_EQ(h->audio().files("unload"), std::vector<std::string>{kMusic});
    EXPECT_EQ(h->audio().count("music-stop"), 1);
    for (const auto& name : eng::Director::instance().pictures().names()) {
        EXPECT_NE(name.rfind("clearRes/", 0), 0u) << name << " survived the game";
    }
    for (int a = 0; a < 3; ++a) {
        for (const char* kind : {"p", "l", "bb"}) {
            EXPECT_EQ(eng::Director::instance().frameCache().find(framePrefix(a, kind) + "1.png"), nullptr);
        }
    }

    visit();
    ASSERT_TRUE(waitForTouches());
    tapOn(game->droppings.back().get());
    ASSERT_FALSE(game->inputEnabled);
    h->audio().clear();
    h->tap(72.5f, 715.5f);
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXClearShitScene");
    EXPECT_EQ(h->audio().count("effect", kButton), 0);
}

TEST_F(ClearDroppingsTest, WithoutPicturesTheSceneStartsLogsAndItsHomeButtonStillWorks) {
    namespace fs = std::filesystem;
    fs::path empty = fs::path(testing::TempDir()) / "clear-droppings-no-pictures";
    fs::create_directories(empty);
    Harness::Options o;
    o.assets = empty.string();
    begin(false, o);
    EXPECT_EQ(h->sceneName(), "QXClearShitScene");
    EXPECT_TRUE(h->logged("image not found :clearRes/c_bg.png"));
    h->advance(5);
    EXPECT_TRUE(game->droppings.empty());
    // The home button's handling rests on its tag alone.
    auto stand_in = eng::Node::create();
    stand_in->setTag(kHomeTag);
    game->onBtn(stand_in.get());
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXMainScene");
}

// Thousands of random touches over many games, half of them aimed at
// droppings: no crash, no leak, and the reward opens at most once a game.
TEST_F(ClearDroppingsTest, MonkeyTouchesNeverOpenTheRewardTwice) {
    int total = 0;
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE(run);
        Harness::Options o;
        o.epoch = 1'800'000'000 + 97 * run;
        begin(run % 3 == 0, o);
        std::mt19937 rng(4321 + run);
        std::uniform_real_distribution<float> sx(-20, 1044), sy(-20, 788), jitter(-50, 50);
        std::uniform_int_distribution<int> pick(0, 9);
        // Anywhere but the home button, which would end the game without a reward.
        ASSERT_NE(h->find(kHomeTag), nullptr);
        eng::Rect home = h->find(kHomeTag)->childByTag(kHomeTag)->boundingBox();
        int touches = 0, games = 1, rewardsBefore = 0;
        while (touches < 600) {
            // A game that has led back to the map is followed by another.
            if (h->sceneName() != "QXClearShitScene") {
                ASSERT_EQ(h->sceneName(), "QXMainScene");
                EXPECT_EQ(h->audio().count("effect", kGood) - rewardsBefore, 1) << "game " << games;
                rewardsBefore = h->audio().count("effect", kGood);
                visit();
                ++games;
            }
            float x = sx(rng), y = sy(rng);
            // Mostly aimed at the oldest dropping, so the game gets somewhere.
            if (!game->droppings.empty() && pick(rng) < 7) {
                size_t i = pick(rng) < 8 ? 0 : static_cast<size_t>(pick(rng)) % game->droppings.size();
                eng::Vec2 p = poo(game->droppings[i].get());
                x = p.x + jitter(rng) / 2;
                y = p.y + jitter(rng) / 2;
            }
            if (home.contains(eng::Vec2(x, y))) continue;
            h->down(x, y);
            if (pick(rng) < 2) {
                h->frame();
                h->move(x + jitter(rng), y + jitter(rng));
            }
            h->up(x + (pick(rng) == 0 ? jitter(rng) : 0), y);
            ++touches;
            int frames = pick(rng) == 0 ? 20 + pick(rng) * 30 : pick(rng) % 5;
            for (int f = 0; f < frames; ++f) h->frame();
            EXPECT_LE(h->audio().count("effect", kGood) - rewardsBefore, 1) << "game " << games;
        }
        total += touches;
        RecordProperty("games" + std::to_string(run), games);
        h.reset();
        SceneRoutes::clear();
    }
    RecordProperty("touches", total);
    EXPECT_GE(total, 3000);
}

// Pictures for a person to look at: the walk, a squat, a row of droppings, the hand and the reward.
TEST_F(ClearDroppingsTest, ScreenshotsOfWalkSquatDroppingsHandAndReward) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "clear-shots";
    fs::create_directories(dir);
    begin(true);
    h->advance(0.4);
    EXPECT_TRUE(h->screenshot((dir / "walk.png").string()));
    while (!h->find(kSquattingTag) && h->now() < 30) h->frame();
    h->advance(0.8);
    EXPECT_TRUE(h->screenshot((dir / "squat.png").string()));
    ASSERT_TRUE(waitForTouches(true));
    h->frame();
    EXPECT_TRUE(h->screenshot((dir / "hand.png").string()));
    ASSERT_NO_FATAL_FAILURE(playTo(20));
    ASSERT_TRUE(waitForTouches());
    EXPECT_TRUE(h->screenshot((dir / "twenty.png").string()));
    tapOn(game->droppings.back().get());
    h->advance(4);
    ASSERT_TRUE(game->rewardDone);
    EXPECT_TRUE(h->screenshot((dir / "reward.png").string()));
}

}  // namespace
