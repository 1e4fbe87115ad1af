/*
 * Drives the map with scripted touches and checks where its scroll view comes to rest, and that a
 * button without its picture still opens its scene. The cases launch through start() and step time
 * frame by frame, so the speed of a drag is the distance moved per h->frame().
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "FixturePictures.h"
#include "MapTestSupport.h"

namespace {

using eng::Vec2;

TEST_F(MapTest, ADragThatRestsBeforeTheLiftLeavesTheMapWhereTheFingerRested) {
    ASSERT_TRUE(start());
    ASSERT_EQ(map->scrollView->offset(), Vec2(0, -768));
    Vec2 from(800, 400);
    h->down(from.x, from.y);
    for (int i = 1; i <= 10; ++i) {
        h->frame();
        h->move(from.x - 30 * static_cast<float>(i), from.y + 10 * static_cast<float>(i));
    }
    EXPECT_EQ(map->scrollView->offset(), Vec2(-300, -668));
    // Half a second without a move must use up the drag's speed: the two seconds after the lift
    // would show a glide if one began.
    h->advance(0.5);
    h->up(from.x - 300, from.y + 100);
    h->advance(2);
    EXPECT_EQ(map->scrollView->offset(), Vec2(-300, -668));
}

TEST_F(MapTest, AFlickStillGlidesOnAtTheSpeedOfItsLastMoves) {
    ASSERT_TRUE(start());
    Vec2 from(800, 400);
    h->down(from.x, from.y);
    // Slowly first, then 40 points a frame for the last 0.1 s.
    for (int i = 1; i <= 10; ++i) {
        h->frame();
        h->move(from.x - 2 * static_cast<float>(i), from.y);
    }
    for (int i = 1; i <= 6; ++i) {
        h->frame();
        h->move(from.x - 20 - 40 * static_cast<float>(i), from.y);
    }
    h->frame();
    // The lift is at the x of the last move: 20 + 6 * 40 = 260 points left of the start.
    h->up(from.x - 260, from.y);
    float lifted = map->scrollView->offset().x;
    EXPECT_EQ(lifted, -260);
    h->frame();
    // One frame on it has moved on, at most at the speed of the last moves.
    float first = lifted - map->scrollView->offset().x;
    EXPECT_GT(first, 20);
    EXPECT_LE(first, 40);
}

TEST_F(MapTest, WithoutTheStickerBookPictureItsButtonStillLeadsToTheBook) {
    namespace fs = std::filesystem;
    fs::path pack = fs::temp_directory_path() / "zoo-map-no-book-button";
    ASSERT_TRUE(FixturePictures::packWithout(Harness::packDir(), pack.string(), "mainRes/m_tz1.png"));
    Harness::Options o;
    o.assets = pack.string();
    h.reset();  // one harness at a time
    h = std::make_unique<Harness>(o);
    ASSERT_TRUE(start());
    EXPECT_TRUE(h->logged("image not found :mainRes/m_tz1.png"));
    h->tap(80, 709);
    h->frame();
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXStickerScene");
    // The harness reads its assets from the pack folder, so it ends before the folder is removed.
    h.reset();
    fs::remove_all(pack);
}

}  // namespace
