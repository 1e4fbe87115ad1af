/*
 * Plays the map with 6000 random steps of taps, drags, split presses and waits, and checks after
 * each step that its lists and nodes still agree. Pointers to the sixteen animals are recorded
 * once at the start, and each check looks for them again in the three places that can hold one.
 * The seed is fixed, and two counters at the end show whether the random play reached the names
 * and pop-ups.
 */
#include <map>
#include <random>
#include <vector>

#include "MapTestSupport.h"

using eng::Vec2;

namespace {

// What must hold after every frame, however the child plays.
void expectInvariants(const QXMainScene& map, const std::vector<eng::Node*>& allAnimals) {
    // An animal is free, selected or behind the pop-up, so a total of one means neither lost nor
    // held twice. The size is compared first because places[a] adds a zero entry for an animal it
    // doesn't find.
    std::map<eng::Node*, int> places;
    for (const auto& a : map.animals) ++places[a.get()];
    for (const auto& a : map.selectedAnimals) ++places[a.get()];
    if (map.popAnimal) ++places[map.popAnimal.get()];
    ASSERT_EQ(places.size(), allAnimals.size());
    for (auto* a : allAnimals) ASSERT_EQ(places[a], 1) << "animal with tag " << a->tag();

    ASSERT_LE(map.selectedAnimals.size(), 1u);
    ASSERT_LE(map.selectFrames.size(), 1u);
    ASSERT_LE(map.nameCards.size(), 1u);
    ASSERT_LE(map.pops.size(), 1u);
    if (!map.pops.empty()) {
        ASSERT_NE(map.popAnimal, nullptr);
    }

    // Counted among the children of the content, so a node dropped from its list but still
    // attached is noticed.
    int cards = 0, popUps = 0;
    for (const auto& c : map.scrollView->content()->children()) {
        cards += c->tag() == 34 || c->tag() == 35;
        popUps += c->tag() > 100 && c->tag() <= 105;
    }
    ASSERT_LE(cards, 1);
    ASSERT_LE(popUps, 1);
    Vec2 o = map.scrollView->offset();
    ASSERT_TRUE(o.x >= -1022 && o.x <= 0 && o.y >= -768 && o.y <= 0) << o.x << ", " << o.y;
}

}  // namespace

TEST_F(MapTest, MonkeyKeepsTheMapWhole) {
    // No game scene and no sticker book: every way out starts nothing, so the map keeps running.
    ASSERT_TRUE(start());
    for (const std::string& r :
         {Route::FindGoods, Route::FindFood, Route::ClearShit, Route::Bath, Route::Digital, Route::Stickers}) {
        SceneRoutes::set(r, nullptr);
    }
    std::vector<eng::Node*> all;
    for (const auto& a : map->animals) all.push_back(a.get());
    ASSERT_EQ(all.size(), 16u);

    std::mt19937 rng(20240611);
    auto coin = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto point = [&] { return Vec2(static_cast<float>(coin(1024)), static_cast<float>(coin(768))); };
    // Half the taps aim at something that reacts: a free animal or the pop-up.
    auto target = [&] {
        if (coin(2) == 0) return point();
        const auto& pool = !map->pops.empty() && coin(2) == 0 ? map->pops : map->animals;
        if (pool.empty()) return point();
        eng::Rect b = pool[coin(static_cast<int>(pool.size()))]->boundingBox();
        // Boxes are in content coordinates, and adding the offset gives the screen point: a centre
        // of (192, 1328) at offset (0, -768) is tapped at (192, 560).
        return Vec2(b.midX(), b.midY()) + map->scrollView->offset();
    };

    int selections = 0, popUpTaps = 0;
    for (int step = 0; step < 6000; ++step) {
        size_t before = map->selectedAnimals.size();
        switch (coin(6)) {
            case 0:
            case 1: {
                Vec2 p = target();
                // Tested before the tap, which may change pops.
                if (!map->pops.empty())
                    popUpTaps += map->pops[0]->boundingBox().contains(p - map->scrollView->offset());
                h->tap(p.x, p.y);
                break;
            }
            case 2: {
                std::vector<Vec2> path{target()};
                // Runs one to six times, so a path has two to seven points.
                for (int i = coin(6); i >= 0; --i)
                    path.push_back(path.back() + Vec2(static_cast<float>(coin(201)) - 100.0f,
                                                      static_cast<float>(coin(201)) - 100.0f));
                h->drag(path);
                break;
            }
            case 3:
                h->tap(970, 709);  // the language button
                break;
            case 4: {
                Vec2 a = target(), b = point();
                h->down(a.x, a.y);
                h->frame();
                h->up(b.x, b.y);
                break;
            }
            default:
                h->advance(coin(90) / 60.0);
                break;
        }
        selections += map->selectedAnimals.size() > before;
        h->frame();
        ASSERT_EQ(h->sceneName(), "QXMainScene");
        expectInvariants(*map, all);
        // A failed ASSERT leaves only expectInvariants, so the loop must stop itself.
        if (HasFatalFailure()) return;
    }
    // The run must have exercised names and pop-ups, not only missed.
    EXPECT_GT(selections, 100);
    EXPECT_GT(popUpTaps, 10);
    EXPECT_GT(h->audio().count("effect", "music/zoo_button.mp3"), 1000);
}
