/*
 * Drives the animal map through simulated taps, drags and clock steps, then checks what the player
 * would see and hear: selected animals, pop-ups, name cards, sounds and the current scene. A test
 * mostly builds the map, settles which animal the pop-up cycle takes, advances time, and compares
 * nodes found by tag with entries in the recorded audio log. Tags tie the checks together: animal
 * i has tag 10 + i, its selection frame 40 + i, and the pop-up for game g has 100 + g. An animal
 * that is being named or carries a pop-up leaves the `animals` list and returns at its back, which
 * decides who can be tapped or picked next.
 */
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <filesystem>

#include "FixturePictures.h"
#include "MapTestSupport.h"
#include "ProbeLayer.h"
#include "engine/Director.h"
#include "store/Store.h"

using eng::Director;
using eng::Vec2;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kSlack = 2.5 * kFrame;                          // a timer or an animation may land a frame or two late
constexpr int kTiger = 0, kLion = 1, kElephant = 2, kThird = 3;  // animals by map index

// The comparison is strict, so a sound logged exactly at t does not count. A caller can pass the
// moment of a button tap without counting that button's own click.
int effectsAfter(const RecordingAudio& audio, double t) {
    int n = 0;
    for (const auto& c : audio.calls()) n += c.what == "effect" && c.at > t;
    return n;
}

}  // namespace

// The map's leave steps, seen from the scene that follows it.
class MapLeaveTest : public MapTest {
protected:
    // Call this after the frame that follows the leaving tap, once the new scene is running. `old`
    // is weak so that the check does not itself keep the map alive.
    void expectMapLeftCleanly(const std::weak_ptr<eng::Node>& old) {
        EXPECT_EQ(h->sceneName(), "ProbeLayer");
        EXPECT_TRUE(old.expired()) << "the old map is still alive";
        const auto& audio = h->audio();
        EXPECT_GE(audio.count("music-stop"), 1);
        // Exact counts catch a track unloaded twice as well as one never unloaded: one background
        // track plus 16 names in two languages, 33 unloads in all.
        EXPECT_EQ(audio.count("unload", "music/zoo_bgm.mp3"), 1);
        for (int n = 1; n <= 16; ++n) {
            EXPECT_EQ(audio.count("unload", "music/mu_ch" + std::to_string(n) + ".mp3"), 1) << n;
            EXPECT_EQ(audio.count("unload", "music/mu_en" + std::to_string(n) + ".mp3"), 1) << n;
        }
        // Zero is reachable because the scene that follows holds no pictures of its own; a richer
        // one would fill these caches again.
        EXPECT_EQ(Director::instance().pictures().size(), 0u);
        EXPECT_EQ(Director::instance().frameCache().size(), 0u);
    }
};

// The parameter is the value stored under "chOren": 0 for English, 1 for Chinese.
class TapInEachLanguage : public MapTest, public ::testing::WithParamInterface<int> {};

TEST_P(TapInEachLanguage, ShowsTheCardSpeaksTheNameAndWaitsTwoSeconds) {
    const bool chinese = GetParam() != 0;
    // The pop-up cycle runs during this test too and makes its first pick about 1.0 s in. With the
    // tiger settled as that pick, the lion and animal 3 stay free for the taps below.
    pickFirst();
    ASSERT_TRUE(start());
    // Written after the map is built, so the expected card and voice appear only if the map reads
    // the setting later than its own start.
    dm_write("chOren", GetParam());
    auto* lion = animal(kLion);
    ASSERT_NE(lion, nullptr);

    // Later waits are computed from t0 rather than added up, so frames spent in taps and in
    // runUntil do not shift the 1.9 s and 2.0 s checkpoints.
    double t0 = h->now();
    tapOn(lion);
    EXPECT_EQ(h->audio().count("effect", "music/zoo_button.mp3"), 1);
    ASSERT_EQ(map->selectedAnimals.size(), 1u);
    EXPECT_EQ(map->selectedAnimals[0].get(), lion);
    // While it is named, the animal is out of `animals` and the touch listener is off; both are
    // undone when the two seconds end.
    EXPECT_FALSE(inAnimals(lion));
    EXPECT_FALSE(map->touchListener->enabled());
    auto* frame = h->find(41, content());
    ASSERT_NE(frame, nullptr);
    // The sum is (545, 1493); the card is then expected 25 lower, at (545, 1468).
    EXPECT_EQ(frame->position(), Vec2(525 + 20, 1343 + 90 + 60));

    const std::string voice = chinese ? "music/mu_ch2.mp3" : "music/mu_en2.mp3";
    const int cardTag = chinese ? 34 : 35;
    double shown = runUntil([&] { return h->find(cardTag, content()) != nullptr; }, 1.5);
    EXPECT_NEAR(shown - t0, 0.8, kSlack);
    auto* card = dynamic_cast<eng::Sprite*>(h->find(cardTag, content()));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->file(), chinese ? "mainRes/m_zp/m_ch2.png" : "mainRes/m_zp/m_en2.png");
    EXPECT_EQ(card->position(), frame->position() - Vec2(0, 25));
    EXPECT_EQ(h->audio().count("effect", voice), 1);
    EXPECT_NEAR(h->audio().lastTime("effect", voice) - t0, 0.8, kSlack);

    // Still naming: another animal takes no tap.
    h->advance(t0 + 1.9 - h->now());
    tapOn(animal(kThird));
    EXPECT_EQ(map->selectedAnimals.size(), 1u);
    EXPECT_EQ(h->find(43, content()), nullptr);
    EXPECT_EQ(h->audio().count("effect", "music/zoo_button.mp3"), 1);

    // The wait goes past 2.0 s by the slack, since the closing timer may land up to two frames
    // late. The lion must then be at the back of the list, and a tap on animal 3 must work again.
    h->advance(t0 + 2.0 + kSlack - h->now());
    EXPECT_TRUE(map->selectedAnimals.empty());
    EXPECT_EQ(map->animals.back().get(), lion);
    EXPECT_EQ(h->find(41, content()), nullptr);
    EXPECT_EQ(h->find(cardTag, content()), nullptr);
    EXPECT_TRUE(map->touchListener->enabled());
    tapOn(animal(kThird));
    EXPECT_NE(h->find(43, content()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Map, TapInEachLanguage, ::testing::Values(0, 1),
                         [](const auto& p) { return p.param ? "Chinese" : "English"; });

// The language is settled when a card appears. Switching it while the English card is up must
// leave that card alone and affect just the next one.
TEST_F(MapTest, ACardOnShowKeepsItsLanguage) {
    pickFirst();
    ASSERT_TRUE(start());
    tapOn(animal(kLion));
    h->advance(1.0);
    auto* card = dynamic_cast<eng::Sprite*>(h->find(35, content()));
    ASSERT_NE(card, nullptr);
    h->tap(970, 709);  // the language button works while a name is on show
    ASSERT_EQ(dm_readint("chOren"), 1);
    h->frame();
    EXPECT_EQ(card->file(), "mainRes/m_zp/m_en2.png");
    EXPECT_EQ(h->find(34, content()), nullptr);

    // By now about 2.1 s have passed since the first tap, beyond the 2.0 s a naming lasts, so the
    // lion takes taps again. The 0.9 s after the second tap passes the 0.8 s at which the card
    // appears.
    h->advance(1.1);
    tapOn(animal(kLion));
    h->advance(0.9);
    auto* next = dynamic_cast<eng::Sprite*>(h->find(34, content()));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->file(), "mainRes/m_zp/m_ch2.png");
    EXPECT_EQ(h->audio().count("effect", "music/mu_ch2.mp3"), 1);
}

TEST_F(MapTest, OnlyATouchThatEndsOnTheAnimalItBeganOnSelectsIt) {
    struct Row {
        const char* what;
        std::vector<Vec2> fromLion;  // finger path relative to the lion's centre on screen
        bool selects;
    };
    const Row rows[] = {
        {"ends on empty map", {{0, 0}, {250, -400}}, false},
        {"begins on empty map, ends on the lion", {{250, -400}, {0, 0}}, false},
        {"map dragged along under the finger", {{0, 0}, {-30, 0}, {-60, 0}, {-90, 0}}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(restart());
        // Measured once, before the finger moves. In the drag row the finger ends 90 left of this
        // point and the map scrolls with it, so the lion is still under the finger at release.
        Vec2 centre = onScreen(animal(kLion));
        std::vector<Vec2> path;
        for (Vec2 d : row.fromLion) path.push_back(centre + d);
        h->drag(path);
        EXPECT_EQ(map->selectedAnimals.size(), row.selects ? 1u : 0u);
        EXPECT_EQ(h->find(41, content()) != nullptr, row.selects);
        EXPECT_EQ(h->audio().count("effect", "music/zoo_button.mp3"), row.selects ? 1 : 0);
    }
}

TEST_F(MapLeaveTest, TheAnimalCarryingAPopUpStartsItsGameAndNeverShowsItsName) {
    struct Row {
        const char* what;
        bool useAnimal;  // tap the animal below the pop-up, or the pop-up itself
        bool routed;     // the game's scene exists
    };
    const Row rows[] = {
        {"tap on the animal", true, true},
        {"tap on the pop-up", false, true},
        {"game not built yet", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A new start for each row also gives a new audio log; the exact sound counts below rely
        // on that.
        ASSERT_TRUE(restart());
        // Set for each row, so the last one runs with an empty factory and not with the route of
        // the rows before it.
        SceneRoutes::set(Route::FindGoods, row.routed ? SceneRoutes::Factory(&ProbeLayer::scene) : nullptr);
        // The first pick takes the tiger, which offers find-the-goods first.
        runUntil([&] { return !map->pops.empty(); }, 1.5);
        ASSERT_EQ(map->pops.size(), 1u);
        ASSERT_EQ(map->pops[0]->tag(), 101);
        auto* tiger = animal(kTiger);
        ASSERT_EQ(map->popAnimal.get(), tiger);
        // Taken while the map still exists; after the frame below, a routed row has no map left to
        // ask.
        std::weak_ptr<eng::Node> old = map->shared_from_this();

        if (row.useAnimal) {
            Vec2 low = onScreen(tiger) - Vec2(0, 60);  // below the pop-up
            h->tap(low.x, low.y);
        } else {
            tapOn(map->pops[0].get());
        }
        // These checks look into the map, so they must come before the frame that replaces the
        // scene.
        EXPECT_EQ(h->audio().count("effect", "music/zoo_button.mp3"), 1);
        EXPECT_EQ(h->find(40, content()), nullptr);
        EXPECT_TRUE(map->selectedAnimals.empty());
        h->frame();
        if (row.routed) {
            expectMapLeftCleanly(old);
        } else {
            ASSERT_EQ(h->sceneName(), "QXMainScene");
            // A name would be spoken 0.8 s after a tap, so a full second without frame 40 or the
            // tiger's voice shows that none was started.
            h->advance(1.0);
            EXPECT_EQ(h->find(40, content()), nullptr);
            EXPECT_EQ(h->audio().count("effect", "music/mu_en1.mp3"), 0);
        }
    }
}

// Leaves while two things are pending: the pop-up's removal, due 10.8 s after it appeared, and the
// lion's card, due 0.8 s after its tap.
TEST_F(MapLeaveTest, TheStickerBookButtonLeavesAndNoPendingTimerFiresAfter) {
    pickFirst();
    ASSERT_TRUE(start());
    SceneRoutes::set(Route::Stickers, &ProbeLayer::scene);
    h->advance(1.9);  // a pop-up on show, its removal pending
    ASSERT_EQ(map->pops.size(), 1u);
    tapOn(animal(kLion));
    h->advance(0.3);  // the name's frame still running
    ASSERT_EQ(map->selectFrames.size(), 1u);
    std::weak_ptr<eng::Node> old = map->shared_from_this();

    h->tap(80, 709);
    // One click from the lion's tap and one from the button.
    EXPECT_EQ(h->audio().count("effect", "music/zoo_button.mp3"), 2);
    double left = h->now();
    h->frame();
    expectMapLeftCleanly(old);
    // Long enough for all that was pending: the voice was due about 0.5 s after leaving, the
    // pop-up's removal under 10 s after, and the next pick a second later.
    h->advance(15);
    EXPECT_EQ(effectsAfter(h->audio(), left), 0);
    EXPECT_EQ(h->sceneName(), "ProbeLayer");
}

// Picks take the front of the list and freed animals go to its back, so the order is tiger, lion,
// elephant.
TEST_F(MapTest, PopUpCycleTiming) {
    pickFirst();
    ASSERT_TRUE(start());
    double built = h->now();
    auto* tiger = animal(kTiger);
    auto* lion = animal(kLion);
    auto* elephant = animal(kElephant);

    double shown = runUntil([&] { return !map->pops.empty(); }, 2);
    EXPECT_NEAR(shown - built, 1.0, kSlack);
    ASSERT_EQ(map->pops.size(), 1u);
    EXPECT_EQ(map->popAnimal.get(), tiger);
    EXPECT_FALSE(inAnimals(tiger));
    EXPECT_EQ(map->pops[0]->position(), Vec2(192 + 20, 1328 + 90 + 60));

    double gone = runUntil([&] { return map->pops.empty(); }, 12);
    EXPECT_NEAR(gone - shown, 10.8, kSlack);
    EXPECT_EQ(map->animals.back().get(), tiger);

    // The lion offers no game: picked, and free again one frame later.
    double picked = runUntil([&] { return map->popAnimal != nullptr; }, 2);
    EXPECT_NEAR(picked - gone, 1.0, kSlack);
    EXPECT_EQ(map->popAnimal.get(), lion);
    EXPECT_TRUE(map->pops.empty());
    h->frame();
    EXPECT_EQ(map->popAnimal, nullptr);
    EXPECT_EQ(map->animals.back().get(), lion);

    // The elephant always offers the bath.
    double next = runUntil([&] { return !map->pops.empty(); }, 2);
    // The lion is freed one frame after its pick and the one-second pause starts from there, hence
    // the extra frame.
    EXPECT_NEAR(next - picked, 1.0 + kFrame, kSlack);
    EXPECT_EQ(map->popAnimal.get(), elephant);
    EXPECT_EQ(map->pops[0]->tag(), 104);
}

TEST_F(MapTest, PicksAreFairOverManyRounds) {
    // Seeded source: the same run every time; the tolerances only keep the test off the generator.
    ASSERT_TRUE(start());
    // Row i lists the games animal i may offer, as pop-up tag minus 100; 0 stands for a pick that
    // shows no pop-up. The tiger's {1, 2} means tags 101 and 102.
    const std::vector<std::set<int>> offers = {{1, 2}, {0}, {4}, {0}, {0},       {3}, {1, 2}, {0},
                                               {5},    {0}, {4}, {5}, {1, 2, 3}, {5}, {3, 4}, {0}};
    constexpr int kRounds = 16000;
    std::map<int, int> picks;
    std::vector<std::map<int, int>> games(16);
    for (int r = 0; r < kRounds; ++r) {
        // The cycle's two steps are called directly, so thousands of rounds need no simulated
        // waiting. nextGame must follow each addGame to put the picked animal back, which the size
        // check confirms.
        map->addGame(0);
        ASSERT_NE(map->popAnimal, nullptr);
        int index = map->popAnimal->tag() - 10;
        ++picks[index];
        ++games[index][map->pops.empty() ? 0 : map->pops[0]->tag() - 100];
        map->nextGame(0);
        ASSERT_EQ(map->animals.size(), 16u);
    }
    for (int j = 0; j < 16; ++j) {
        // 16000 rounds give 1000 expected picks per animal, with 150 either way allowed. An animal
        // never picked reads as 0 here and fails.
        EXPECT_NEAR(picks[j], kRounds / 16, kRounds / 16 * 0.15) << map->animalKeys[j];
        std::set<int> seen;
        for (const auto& [game, n] : games[j]) seen.insert(game);
        EXPECT_EQ(seen, offers[j]) << map->animalKeys[j];
    }
    const int hz = picks[12];
    // Animal 12 is the one with three games. At 1000 picks each game should come up about 333
    // times, give or take 66.
    for (int game : {1, 2, 3}) EXPECT_NEAR(games[12][game], hz / 3, hz / 3 * 0.2) << game;
}

TEST_F(MapTest, AFingerHeldOnAPopUpThatGoesStartsNoLaterOne) {
    pickFirst();
    ASSERT_TRUE(start());
    // Both games get a route, so a wrongly started one would show as a change of scene.
    SceneRoutes::set(Route::FindGoods, &ProbeLayer::scene);
    SceneRoutes::set(Route::Bath, &ProbeLayer::scene);
    runUntil([&] { return !map->pops.empty(); }, 1.5);
    ASSERT_EQ(map->pops.size(), 1u);
    Vec2 p = onScreen(map->pops[0].get());
    h->down(p.x, p.y);
    // The tiger's pop-up goes; the elephant's comes elsewhere while the finger stays.
    runUntil([&] { return !map->pops.empty() && map->pops[0]->tag() == 104; }, 14);
    ASSERT_EQ(map->pops.size(), 1u);
    h->up(p.x, p.y);
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXMainScene");
    EXPECT_EQ(h->audio().count("effect", "music/zoo_button.mp3"), 0);
}

TEST(MapMissingPictures, TheMapKeepsWorkingAndLogsWhatIsMissing) {
    struct Row {
        const char* what;
        bool animals;  // the pack has the animals' first frames, nothing else
    };
    for (const Row& row : {Row{"animals only", true}, Row{"no pictures at all", false}}) {
        SCOPED_TRACE(row.what);
        // The process id keeps parallel runs apart. Both rows use the same path, so the folder is
        // removed at the end of each; otherwise the second row would find the first one's
        // pictures.
        auto dir = std::filesystem::temp_directory_path() / ("zoo-map-" + std::to_string(::getpid()));
        const char* keys[] = {"m_lh", "m_sz", "m_dx", "m_x",  "m_cjl", "m_ds", "m_xm", "m_tn",
                              "m_ey", "m_qe", "m_hm", "m_hs", "m_hz",  "m_bm", "m_m",  "m_ml"};
        if (row.animals) {
            for (const char* k : keys) {
                FixturePictures::write(dir.string(), std::string("mainRes/") + k + "/" + k + "1.png", 100, 100);
            }
        }
        // The row without pictures writes nothing, so the folder has to be made here. If it
        // already exists, the call changes nothing.
        std::filesystem::create_directories(dir);
        {
            // The harness lives in its own block so that it is gone before its asset folder is
            // deleted.
            Harness::Options o;
            o.assets = dir.string();
            Harness h(o);
            eng::Chance::setSource([] { return 0u; });
            h.launch();
            auto* map = h.layerAs<QXMainScene>();
            ASSERT_NE(map, nullptr);
            EXPECT_TRUE(h.logged("image not found :mainRes/m_bg1.png"));
            ASSERT_EQ(map->animals.size(), row.animals ? 16u : 0u);
            h.advance(3.0);  // picks whose pop-ups cannot be drawn free their animal at once
            EXPECT_EQ(map->animals.size(), row.animals ? 16u : 0u);
            EXPECT_EQ(map->pops.size(), 0u);
            if (row.animals) {
                EXPECT_TRUE(h.logged("image not found :mainRes/m_pop/m_pop1_1.png"));
                // Without the selection frame no name can follow; the map takes taps again at once.
                eng::Rect b = map->animals[3]->boundingBox();
                // Adding the scroll offset turns a point on the map into a point on the screen.
                eng::Vec2 p = eng::Vec2(b.midX(), b.midY()) + map->scrollView->offset();
                h.tap(p.x, p.y);
                EXPECT_TRUE(h.logged("image not found :mainRes/m_zp/m_kuang1.png"));
                EXPECT_TRUE(map->touchListener->enabled());
                EXPECT_TRUE(map->selectedAnimals.empty());
                EXPECT_EQ(map->animals.size(), 16u);
            }
            h.advance(1.0);
            EXPECT_EQ(h.sceneName(), "QXMainScene");
        }
        std::filesystem::remove_all(dir);
    }
}

TEST_F(MapTest, ATapWhereTwoAnimalsOverlapNamesTheLaterOne) {
    ASSERT_TRUE(start());
    // Boxes and keys are copied because the map is started anew for each overlap tested below.
    std::vector<eng::Rect> boxes;
    for (const auto& a : map->animals) boxes.push_back(a->boundingBox());
    const std::vector<std::string> keys = map->animalKeys;
    std::vector<eng::Rect> fixed;  // the buttons over the map take their own touches
    for (int tag : {32, 33}) {
        auto* b = map->childByTag(tag)->childByTag(tag).get();
        fixed.push_back(b->boundingBox());
    }

    struct Overlap {
        int first, later;
        Vec2 point;  // on the map, inside these two boxes and no other
    };
    std::vector<Overlap> overlaps;
    for (int i = 0; i < 16; ++i) {
        for (int j = i + 1; j < 16; ++j) {
            const eng::Rect& a = boxes[static_cast<size_t>(i)];
            const eng::Rect& b = boxes[static_cast<size_t>(j)];
            float left = std::max(a.minX(), b.minX()), right = std::min(a.maxX(), b.maxX());
            float bottom = std::max(a.minY(), b.minY()), top = std::min(a.maxY(), b.maxY());
            // Skips pairs that do not meet, where a side comes out negative, and slivers under 2
            // units.
            if (right - left < 2 || top - bottom < 2) continue;
            bool found = false;
            // Tries a 7 by 7 grid strictly inside the shared area. If it spans x from 100 to 180,
            // the columns are 110, 120 and so on to 170, so no point lies on an edge.
            for (int gx = 1; gx < 8 && !found; ++gx) {
                for (int gy = 1; gy < 8 && !found; ++gy) {
                    Vec2 p(left + (right - left) * static_cast<float>(gx) / 8,
                           bottom + (top - bottom) * static_cast<float>(gy) / 8);
                    bool elsewhere = false;
                    for (int k = 0; k < 16; ++k)
                        elsewhere |= k != i && k != j && boxes[static_cast<size_t>(k)].contains(p);
                    if (!elsewhere) {
                        overlaps.push_back({i, j, p});
                        found = true;
                    }
                }
            }
            // A pair whose shared area is covered by other animals at each grid point fails here
            // instead of being dropped unnoticed.
            EXPECT_TRUE(found) << keys[static_cast<size_t>(i)] << " and " << keys[static_cast<size_t>(j)];
        }
    }
    // The pack's lion and elephant overlap; so may others.
    ASSERT_TRUE(std::any_of(overlaps.begin(), overlaps.end(),
                            [](const Overlap& o) { return o.first == kLion && o.later == kElephant; }));

    for (const Overlap& o : overlaps) {
        SCOPED_TRACE(keys[static_cast<size_t>(o.first)] + " under " + keys[static_cast<size_t>(o.later)]);
        ASSERT_TRUE(restart());
        // Bring the point to the middle of the screen, as far as the map's edges allow.
        map->scrollView->setOffset(
            Vec2(std::clamp(512 - o.point.x, -1022.0f, 0.0f), std::clamp(384 - o.point.y, -768.0f, 0.0f)));
        // For example, x = 1200 gives an offset of -688 and lands at 512, mid-screen. x = 300
        // would need +212, is held at 0 and stays at 300; x = 1900 is held at -1022 and lands at
        // 878.
        Vec2 screen = o.point + map->scrollView->offset();
        for (const auto& f : fixed) ASSERT_FALSE(f.contains(screen));
        h->tap(screen.x, screen.y);
        ASSERT_EQ(map->selectedAnimals.size(), 1u);
        EXPECT_EQ(map->selectedAnimals[0]->tag(), 10 + o.later);
        EXPECT_NE(h->find(40 + o.later, content()), nullptr);
        h->advance(0.9);
        // Sound files count from 1 and animals from 0, so the elephant, index 2, speaks mu_en3.
        EXPECT_EQ(h->audio().count("effect", "music/mu_en" + std::to_string(o.later + 1) + ".mp3"), 1);
    }
}
