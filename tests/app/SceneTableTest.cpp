// Every way into a scene that the routing table names starts that scene once
// it is in the scene table, and says which route is missing until then.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "ProbeLayer.h"
#include "app/SceneTable.h"
#include "engine/Node.h"
#include "map/QXMainScene.h"

namespace {

struct Way {
    const char* what;
    Route route;
    int tag;  // the pop-up's or button's tag on the map; 0: from a game's home button
};

const Way kWays[] = {
    {"popup101", Route::FindGoods, 101}, {"popup102", Route::FindFood, 102}, {"popup103", Route::ClearShit, 103},
    {"popup104", Route::Bath, 104},      {"popup105", Route::Digital, 105}, {"stickerButton", Route::Stickers, 32},
    {"home", Route::Map, 0},
};

class SceneTableTest : public GameFixture, public ::testing::WithParamInterface<Way> {};

TEST_P(SceneTableTest, EveryRouteStartsItsSceneOnceBuilt) {
    const Way& way = GetParam();
    auto sender = eng::Node::create();
    sender->setTag(way.tag);
    if (way.tag == 0) {
        start();
        h->run(ProbeLayer::scene());
        h->layerAs<ProbeLayer>()->goHome();
    } else {
        start();
        h->launch();
        auto* map = h->layerAs<QXMainScene>();
        ASSERT_NE(map, nullptr);
        if (way.tag == QXMainScene::kStickerButton) {
            map->onBtn(sender.get());
        } else {
            map->nextScene(sender.get());
        }
    }
    h->frame();
    const SceneEntry* entry = SceneTable::find(way.route);
    if (entry) {
        EXPECT_EQ(h->sceneName(), entry->className);
        EXPECT_FALSE(h->logged("no scene for route"));
    } else {
        EXPECT_EQ(h->sceneName(), way.tag == 0 ? "ProbeLayer" : "QXMainScene");
        EXPECT_TRUE(h->logged(std::string("no scene for route ") + SceneRoutes::name(way.route) + " yet"));
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, SceneTableTest, ::testing::ValuesIn(kWays),
                         [](const auto& p) { return std::string(p.param.what); });

TEST(SceneTable, EachRouteHasAtMostOneEntryAndTheMapIsThere) {
    ASSERT_NE(SceneTable::find(Route::Map), nullptr);
    for (const auto& e : SceneTable::entries()) EXPECT_EQ(SceneTable::find(e.route), &e) << e.className;
}

}  // namespace
