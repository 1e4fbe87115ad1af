// The browser fetches each scene's files after the start: a switch to a scene
// whose files are not in waits, the running scene playing on, and happens by
// itself when they come; a later switch takes the waiting one's place.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "GameFixture.h"
#include "engine/Node.h"
#include "framework/SceneRoutes.h"
#include "map/QXMainScene.h"

namespace {

class SceneWait : public GameFixture {
protected:
    void SetUp() override {
        start();
        h->launch();
        SceneRoutes::setFilesReady([this](const std::string& route) { return in.count(route) > 0; });
    }
    void TearDown() override {
        SceneRoutes::setFilesReady(nullptr);
        GameFixture::TearDown();
    }
    void tap(int tag) {
        auto sender = eng::Node::create();
        sender->setTag(tag);
        auto* map = h->layerAs<QXMainScene>();
        ASSERT_NE(map, nullptr);
        if (tag == QXMainScene::kStickerButton) {
            map->onBtn(sender.get());
        } else {
            map->nextScene(sender.get());
        }
        h->frame();
    }
    std::set<std::string> in{"Map"};
};

TEST_F(SceneWait, AGameWhoseFilesAreNotInWaitsWithTheMapRunningAndStartsWhenTheyCome) {
    tap(101);
    EXPECT_EQ(h->sceneName(), "QXMainScene");
    EXPECT_EQ(SceneRoutes::waiting(), "FindGoods");
    EXPECT_TRUE(h->logged("waiting for the files of FindGoods"));
    h->advance(1.0);
    EXPECT_EQ(h->sceneName(), "QXMainScene");

    // Files of another scene come: still waiting.
    in.insert("Bath");
    SceneRoutes::filesArrived();
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXMainScene");

    in.insert("FindGoods");
    SceneRoutes::filesArrived();
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXFindGoodsScene");
    EXPECT_EQ(SceneRoutes::waiting(), "");
}

TEST_F(SceneWait, ALaterSwitchTakesTheWaitingOnesPlace) {
    tap(104);
    EXPECT_EQ(SceneRoutes::waiting(), "Bath");
    in.insert("Stickers");
    tap(QXMainScene::kStickerButton);
    EXPECT_EQ(h->sceneName(), "QXStickerScene");
    EXPECT_EQ(SceneRoutes::waiting(), "");
    // The bath's files coming later start nothing.
    in.insert("Bath");
    SceneRoutes::filesArrived();
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXStickerScene");
}

}  // namespace
