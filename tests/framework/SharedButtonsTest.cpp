/*
 * Checks, on the real asset pack, the buttons that several scenes share: first the home button and
 * the reward on a ProbeLayer, then two buttons on the map. Each is given as a Row and compared by
 * expectButtons(), which walks from the layer to the menu and on to its button.
 */
#include <gtest/gtest.h>

#include <string>

#include "GameFixture.h"
#include "ProbeLayer.h"
#include "engine/ImageButton.h"

namespace {

// The buttons several scenes share, on the real pack: each menu at the
// z-order its caller asked for, its button where the child expects it.
class SharedButtonsTest : public GameFixture {
protected:
    struct Row {
        int tag;
        int z;
        eng::Vec2 at;
        std::string picture;
    };
    void expectButtons(const Row* rows, size_t n) {
        // Asked for on every call, because showing the map replaces the layer checked before.
        auto* layer = h->layer();
        ASSERT_NE(layer, nullptr);
        for (size_t i = 0; i < n; ++i) {
            const Row& row = rows[i];
            SCOPED_TRACE("tag " + std::to_string(row.tag));
            auto menu = layer->childByTag(row.tag);
            ASSERT_NE(menu, nullptr);
            EXPECT_STREQ(menu->kind(), "menu");
            EXPECT_EQ(menu->zOrder(), row.z);
            // The menu and the button inside it carry the same tag, so the same number is looked
            // up at both levels.
            auto* button = dynamic_cast<eng::ImageButton*>(menu->childByTag(row.tag).get());
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->position(), row.at);
            EXPECT_EQ(button->normalFile(), row.picture);
        }
    }
};

TEST_F(SharedButtonsTest, TheRewardTheHomeButtonAndTheMapsButtonsLieAtTheirZOrders) {
    start();
    h->run(ProbeLayer::scene());
    auto* game = h->layerAs<ProbeLayer>();
    ASSERT_NE(game, nullptr);
    game->addHomeButton(6);
    game->wonderful(1);
    const Row inGame[] = {
        {500, 10, {512, 384}, "wonderful/w_bg1.png"},
        {6, 6, {72.5f, 715.5f}, "foodRes/fd_home.png"},
    };
    expectButtons(inGame, std::size(inGame));

    ASSERT_NE(show(Route::Map), nullptr);
    const Row onMap[] = {
        {32, 5, {80, 709}, "mainRes/m_tz1.png"},
        {33, 5, {970, 709}, "mainRes/m_en_btn.png"},
    };
    expectButtons(onMap, std::size(onMap));
}

}  // namespace
