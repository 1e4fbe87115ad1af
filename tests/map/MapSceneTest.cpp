/*
 * Checks the map scene case by case: its opening view, scrolling limits, language button, drawing
 * order, exit on a key, and the picture, place and z order of its nodes. Each test starts the map
 * through the shared fixture, acts on it with simulated touches, keys and frames, then reads the
 * resulting nodes, audio calls or stored values. Nodes inside the scrolled content have content
 * coordinates, and the scroll offset must be added to compare them with the 1024 by 768 screen.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "MapTestSupport.h"
#include "engine/Director.h"
#include "store/Store.h"

using eng::Vec2;

namespace {

bool onTheScreen(Vec2 p) { return p.x >= 0 && p.x <= 1024 && p.y >= 0 && p.y <= 768; }

// The limits are the screen size less the map size: 1024 - 2046 = -1022 and 768 - 1536 = -768.
// Since y grows upwards, -768 shows the top half and 0 the bottom half.
bool offsetInRange(Vec2 o) { return o.x >= -1022 && o.x <= 0 && o.y >= -768 && o.y <= 0; }

}  // namespace

TEST_F(MapTest, StartsOnTheTopLeftQuarterWithTheButtonsFixed) {
    ASSERT_TRUE(start());
    EXPECT_EQ(h->sceneName(), "QXMainScene");
    EXPECT_EQ(map->scrollView->offset(), Vec2(0, -768));
    EXPECT_EQ(map->scrollView->innerSize(), eng::Size(2046, 1536));
    EXPECT_EQ(h->audio().count("music", "music/zoo_bgm.mp3"), 1);
    // Reads the last call recorded, so starting the music must be the final audio call of the
    // map's entry.
    EXPECT_TRUE(h->audio().calls().back().loop);

    // Tile 1 fills the screen; the others lie beyond it.
    for (int tile = 1; tile <= 4; ++tile) {
        auto* t = h->find(tile, content());
        ASSERT_NE(t, nullptr) << tile;
        Vec2 lowerLeft = t->boundingBox().origin + map->scrollView->offset();
        if (tile == 1) {
            EXPECT_EQ(lowerLeft, Vec2(0, 0));
        } else {
            // A box extends right and up from its lower left corner, so a tile can miss the screen
            // by starting at x 1024 or more; one starting 768 or more below zero leaves nothing
            // visible if it is a screen high.
            EXPECT_FALSE(lowerLeft.x < 1024 && lowerLeft.y > -768) << tile;
        }
    }
    ASSERT_EQ(map->animals.size(), 16u);
    for (int j = 0; j < 16; ++j) {
        EXPECT_EQ(map->animals[j]->tag(), 10 + j);
        // Only animals 0 to 3 stand in the opening quarter. Animal 3 at (196, 1010) lands at (196,
        // 242), while animal 4 at (1333, 1346) is beyond the right edge.
        EXPECT_EQ(onTheScreen(onScreen(map->animals[j].get())), j <= 3) << map->animalKeys[j];
    }
    EXPECT_EQ(map->animals[5]->position(), Vec2(1445, 1156));
    EXPECT_EQ(map->animals[15]->position(), Vec2(1233, 247));

    // The holder and the button inside it share one tag. Tags 32 and 33 are also used by
    // decorations in the content, so the lookup starts from the map and not from the content.
    auto buttonAt = [&](int tag) { return map->childByTag(tag)->childByTag(tag); };
    ASSERT_TRUE(buttonAt(32) && buttonAt(33));
    Vec2 sticker = buttonAt(32)->toWorld().apply(Vec2(0, 0));
    Vec2 language = buttonAt(33)->toWorld().apply(Vec2(0, 0));
    EXPECT_EQ(buttonAt(32)->position(), Vec2(80, 709));
    EXPECT_EQ(buttonAt(33)->position(), Vec2(970, 709));

    h->drag({{800, 100}, {700, 150}, {600, 200}, {500, 250}});
    h->advance(1.0);
    EXPECT_NE(map->scrollView->offset(), Vec2(0, -768));
    EXPECT_EQ(buttonAt(32)->toWorld().apply(Vec2(0, 0)), sticker);
    EXPECT_EQ(buttonAt(33)->toWorld().apply(Vec2(0, 0)), language);
}

TEST_F(MapTest, TheOffsetStaysInsideTheMapWhileDraggingAndGliding) {
    struct Row {
        const char* what;
        Vec2 from;
        Vec2 step;  // finger move per frame, three times, then let go
        Vec2 expected;
    };
    // In the glide rows the finger covers at most 180, so letting go must do the rest: from -700
    // the drag reaches no further than -880, and the last 142 to the edge at -1022 come from the
    // glide. The corner row asks for 900 on both axes and must be held at both limits.
    const Row rows[] = {
        {"drag right at the left edge", {0, -768}, {120, 0}, {0, -768}},
        {"glide left into the right edge", {-700, -768}, {-60, 0}, {-1022, -768}},
        {"drag down at the bottom edge", {-300, -768}, {0, -120}, {-300, -768}},
        {"glide up into the top edge", {-300, -600}, {0, 60}, {-300, 0}},
        {"drag far up and left into the corner", {-500, -300}, {-300, 300}, {-1022, 0}},
    };
    ASSERT_TRUE(start());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        map->scrollView->setOffset(row.from);
        Vec2 finger(900, 400);
        h->down(finger.x, finger.y);
        for (int i = 0; i < 3; ++i) {
            h->frame();
            finger = finger + row.step;
            h->move(finger.x, finger.y);
            EXPECT_TRUE(offsetInRange(map->scrollView->offset()));
        }
        h->up(finger.x, finger.y);
        // The range is checked on every frame, not just at rest, so a glide that overshoots the
        // edge and springs back fails too.
        for (int i = 0; i < 120; ++i) {
            h->frame();
            ASSERT_TRUE(offsetInRange(map->scrollView->offset())) << i;
        }
        EXPECT_EQ(map->scrollView->offset(), row.expected);
    }
}

TEST_F(MapTest, LanguageButtonShowsAndStoresTheLanguageInForce) {
    ASSERT_TRUE(start());
    ASSERT_EQ(dm_read("chOren"), "");
    ASSERT_NE(languageButton(), nullptr);
    EXPECT_EQ(languageButton()->normalFile(), "mainRes/m_en_btn.png");
    EXPECT_EQ(languageButton()->pressedFile(), "mainRes/m_en_btn.png");

    h->tap(970, 709);
    EXPECT_EQ(languageButton()->normalFile(), "mainRes/m_ch_btn.png");
    EXPECT_EQ(languageButton()->pressedFile(), "mainRes/m_ch_btn.png");
    EXPECT_EQ(dm_read("chOren"), "1");
    EXPECT_EQ(h->audio().count("effect", "music/zoo_button.mp3"), 1);

    // A new map starts with the language stored.
    ASSERT_TRUE(SceneRoutes::go(Route::Map));
    h->frame();
    // The pointer still refers to the former scene's layer, so it is fetched again once the frame
    // has made the switch.
    map = h->layerAs<QXMainScene>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(languageButton()->normalFile(), "mainRes/m_ch_btn.png");

    h->tap(970, 709);
    EXPECT_EQ(languageButton()->normalFile(), "mainRes/m_en_btn.png");
    EXPECT_EQ(dm_read("chOren"), "0");
    EXPECT_EQ(h->audio().count("effect", "music/zoo_button.mp3"), 2);
}

TEST_F(MapTest, AnimalFiveStandsAboveTheDecorationsAndTheOthersBelow) {
    ASSERT_TRUE(start());
    // The position in the child list stands for the drawing order: a later child is drawn over an
    // earlier one.
    const auto& kids = content()->children();
    auto drawn = [&](int tag) {
        auto it = std::find_if(kids.begin(), kids.end(), [&](const auto& c) { return c->tag() == tag; });
        EXPECT_NE(it, kids.end()) << tag;
        return it - kids.begin();
    };
    // Decoration 32 is left out because its z order of 1 puts it below all the animals, not just
    // animal 5.
    for (int decoration : {30, 31, 33}) {
        for (int j = 0; j < 16; ++j) {
            if (j == 5) {
                EXPECT_GT(drawn(10 + j), drawn(decoration)) << decoration;
            } else {
                EXPECT_LT(drawn(10 + j), drawn(decoration)) << j << " vs " << decoration;
            }
        }
    }
}

TEST_F(MapTest, AnyKeyReleaseOnTheMapEndsTheProgramAfterTheMapLeaves) {
    for (int key : {0, 4, 27, static_cast<int>('a')}) {
        SCOPED_TRACE("key " + std::to_string(key));
        // Each key ends the program, so the next one needs a fresh start. Clearing the audio
        // record afterwards leaves only the calls made on leaving to be counted.
        ASSERT_TRUE(restart());
        h->audio().clear();
        eng::Director::instance().keyUp(key);
        // The key release only requests the end; the scene is gone and ended() is true after the
        // following frame.
        EXPECT_TRUE(eng::Director::instance().endRequested());
        h->frame();
        EXPECT_TRUE(eng::Director::instance().ended());
        EXPECT_EQ(h->scene(), nullptr);
        EXPECT_EQ(h->audio().count("music-stop"), 1);
        EXPECT_EQ(h->audio().count("unload", "music/zoo_bgm.mp3"), 1);
    }
}

TEST_F(MapTest, EachNodeOnTheMapHasItsPicturePlaceAndZOrder) {
    pickFirst();
    ASSERT_TRUE(start());
    struct Row {
        int tag;
        std::string picture;  // an animation's frame prefix
        Vec2 at;
        int z;
    };
    std::vector<Row> rows = {
        {1, "mainRes/m_bg1.png", {512, 1152}, 0},       {2, "mainRes/m_bg2.png", {1536, 1152}, 0},
        {3, "mainRes/m_bg3.png", {512, 384}, 0},        {4, "mainRes/m_bg4.png", {1536, 384}, 0},
        {30, "mainRes/m_yl.png", {328.5f, 1365.5f}, 3}, {32, "mainRes/m_pd.png", {1342, 1363}, 1},
        {33, "mainRes/m_pen.png", {1342, 1297}, 3},     {31, "mainRes/m_shu.png", {1544.5f, 1224}, 4},
    };
    const Vec2 animalsAt[] = {{192, 1328},  {525, 1343},  {574, 1174}, {196, 1010}, {1333, 1346}, {1445, 1156},
                              {1856, 1364}, {1863, 1093}, {277, 573},  {647, 441},  {209, 195},   {854, 160},
                              {1695, 680},  {1516, 554},  {1867, 478}, {1233, 247}};
    const char* keys[] = {"m_lh", "m_sz", "m_dx", "m_x",  "m_cjl", "m_ds", "m_xm", "m_tn",
                          "m_ey", "m_qe", "m_hm", "m_hs", "m_hz",  "m_bm", "m_m",  "m_ml"};
    ASSERT_EQ(map->animalKeys.size(), 16u);
    for (int j = 0; j < 16; ++j) {
        const std::string key = keys[j];
        EXPECT_EQ(map->animalKeys[static_cast<size_t>(j)], key);
        rows.push_back({10 + j, "mainRes/" + key + "/" + key, animalsAt[j], j == 5 ? 5 : 2});
    }
    auto expectRows = [&](const std::vector<Row>& table) {
        for (const Row& row : table) {
            SCOPED_TRACE("tag " + std::to_string(row.tag));
            // Checked before find(), which returns a single node and would hide a duplicate tag.
            ASSERT_EQ(h->findAll(row.tag, content()).size(), 1u);
            auto* sprite = dynamic_cast<eng::Sprite*>(h->find(row.tag, content()));
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->parent(), content());
            EXPECT_EQ(sprite->position(), row.at);
            EXPECT_EQ(sprite->zOrder(), row.z);
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. It accepts whichever frame of an animation is showing.
            EXPECT_EQ(sprite->file().rfind(row.picture, 0), 0u) << sprite->file();
        }
    };
    expectRows(rows);
    // Every animal loops through its 7 frames, 0.1 s each.
    std::vector<std::set<std::string>> frames(16);
    // One loop takes 7 x 0.1 = 0.7 s, and the 50 samples must span at least that. The sets are
    // compared for equality, so a missing frame fails as well as a foreign one.
    for (int f = 0; f < 50; ++f) {
        for (int j = 0; j < 16; ++j) frames[static_cast<size_t>(j)].insert(animal(j)->file());
        h->frame();
    }
    for (int j = 0; j < 16; ++j) {
        std::set<std::string> seven;
        for (int f = 1; f <= 7; ++f)
            seven.insert(std::string("mainRes/") + keys[j] + "/" + keys[j] + std::to_string(f) + ".png");
        EXPECT_EQ(frames[static_cast<size_t>(j)], seven) << keys[j];
    }

    // What comes and goes over the animals: the lion's frame and card, the tiger's pop-up.
    // Above an animal by half the height of its first frame in the pack, and 60.
    auto above = [](const std::string& key, Vec2 at) {
        auto t = eng::Director::instance().pictures().load("mainRes/" + key + "/" + key + "1.png");
        // For a first frame 100 high, the animal at (525, 1343) gives (545, 1453): 20 to the right
        // and 50 + 60 up. If the picture can't be loaded, nothing is added to the height, so no
        // null texture is read.
        return at + Vec2(20, t ? static_cast<float>(t->height()) / 2 + 60 : 0);
    };
    auto* lion = animal(1);
    const Vec2 over = above("m_sz", animalsAt[1]);
    tapOn(lion);
    h->advance(1.1);
    // The z orders 4, 5 and 6 stack the frame, the card and the pop-up in that order, and the
    // card's centre lies 25 below that of its frame.
    expectRows({
        {41, "mainRes/m_zp/m_kuang", over, 4},
        {35, "mainRes/m_zp/m_en2.png", over - Vec2(0, 25), 5},
        {101, "mainRes/m_pop/m_pop1_", above("m_lh", animalsAt[0]), 6},
    });
}
