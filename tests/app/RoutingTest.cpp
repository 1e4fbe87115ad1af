// Every way into a scene starts the scene the routing table names, and each
// map animal offers the games it should, all read from the scenes' descriptors.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "GameFixture.h"
#include "ProbeLayer.h"
#include "engine/Node.h"
#include "framework/SceneDescriptor.h"
#include "map/QXMainScene.h"

namespace {

// One row of the test: the name shown for it, the class name of the scene expected, and how to get
// there.
struct Way {
    const char* what;
    const char* scene;
    int tag;  // the pop-up's or button's tag on the map; 0: from a game's home button
};

// The tag picks the path through the test: 0 goes through a game's goHome(), a tag equal to
// kStickerButton through onBtn(), any other through nextScene().
const Way kWays[] = {
    {"popup101", "QXFindGoodsScene", 101},
    {"popup102", "QXFindFoodScene", 102},
    {"popup103", "QXClearShitScene", 103},
    {"popup104", "QXBathScene", 104},
    {"popup105", "QXDigitalScene", 105},
    {"stickerButton", "QXStickerScene", 32},
    {"home", "QXMainScene", 0},
};

class RoutingTest : public GameFixture, public ::testing::WithParamInterface<Way> {};

TEST_P(RoutingTest, EveryWayStartsItsScene) {
    const Way& way = GetParam();
    // A bare node with a tag stands in for the pressed button or pop-up.
    auto sender = eng::Node::create();
    sender->setTag(way.tag);
    start();
    if (way.tag == 0) {
        h->run(ProbeLayer::scene());
        h->layerAs<ProbeLayer>()->goHome();
    } else {
        h->launch();
        auto* map = h->layerAs<QXMainScene>();
        ASSERT_NE(map, nullptr);
        if (way.tag == QXMainScene::kStickerButton) {
            map->onBtn(sender.get());
        } else {
            map->nextScene(sender.get());
        }
    }
    // The calls above just ask for the new scene; this frame brings it in.
    h->frame();
    EXPECT_EQ(h->sceneName(), way.scene);
    EXPECT_FALSE(h->logged("no scene for route"));
}

// The row's name becomes part of the test's name, so it must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Routes, RoutingTest, ::testing::ValuesIn(kWays),
                         [](const auto& p) { return std::string(p.param.what); });

TEST_F(GameFixture, AGameWithoutItsSceneLogsItsRouteAndStaysOnTheMap) {
    start();
    h->launch();
    // Taken out after launch(), so the map is already up and the later request for Bath finds no
    // scene.
    SceneRoutes::set(Route::Bath, nullptr);
    auto sender = eng::Node::create();
    sender->setTag(104);
    h->layerAs<QXMainScene>()->nextScene(sender.get());
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXMainScene");
    EXPECT_TRUE(h->logged("no scene for route Bath yet"));
}

// Which games each map animal offers, by its key, as pop-up numbers.
TEST(SceneDescriptors, EachAnimalOffersItsGames) {
    // Animals without a game are listed with an empty set, so a game that offers itself to one of
    // them by mistake fails here.
    const std::vector<std::pair<std::string, std::set<int>>> kOffers = {
        {"m_lh", {1, 2}},    {"m_sz", {}},  {"m_dx", {4}},   {"m_x", {}},  {"m_cjl", {}}, {"m_ds", {3}},
        {"m_xm", {1, 2}},    {"m_tn", {}},  {"m_ey", {5}},   {"m_qe", {}}, {"m_hm", {4}}, {"m_hs", {5}},
        {"m_hz", {1, 2, 3}}, {"m_bm", {5}}, {"m_m", {3, 4}}, {"m_ml", {}},
    };
    for (const auto& [key, want] : kOffers) {
        std::set<int> offered;
        for (const SceneDescriptor* game : SceneDescriptor::games()) {
            // The descriptors list animals per game; this turns the relation round. For m_hz,
            // games 1, 2 and 3 name it, which gives {1, 2, 3}.
            if (std::count(game->offeredBy.begin(), game->offeredBy.end(), key)) offered.insert(game->popUp);
        }
        EXPECT_EQ(offered, want) << key;
    }
}

TEST(SceneDescriptors, EachSceneIsRegisteredOnceUnderItsClass) {
    std::set<std::string> classes, routes;
    std::set<int> popUps;
    for (const SceneDescriptor* d : SceneDescriptor::all()) {
        // insert() reports false when the name is already in the set, which is how a duplicate
        // shows.
        EXPECT_TRUE(classes.insert(d->className).second) << d->className;
        EXPECT_TRUE(routes.insert(d->route).second) << d->route;
        // 0 means no pop-up and may occur more than once, so it stays out of the uniqueness check.
        if (d->popUp) {
            EXPECT_TRUE(popUps.insert(d->popUp).second) << d->route;
        }
        EXPECT_EQ(SceneDescriptor::find(d->route), d);
        EXPECT_EQ(SceneDescriptor::forClass(d->className), d);
        ASSERT_NE(d->scene, nullptr);
    }
    // Compares the full set, so a scene that is missing fails as well as one too many.
    EXPECT_EQ(classes, (std::set<std::string>{"QXMainScene", "QXFindGoodsScene", "QXFindFoodScene", "QXClearShitScene",
                                              "QXBathScene", "QXDigitalScene", "QXStickerScene"}));
}

}  // namespace
