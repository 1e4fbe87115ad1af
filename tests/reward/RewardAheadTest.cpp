// A game at rest decodes ahead what its reward shows first; the reward opens
// on those pixels without decoding them again, and asks for its later frames
// only once its first frame is out.
#include <gtest/gtest.h>

#include <string>

#include "CountingPngDecoder.h"
#include "GameFixture.h"
#include "engine/Director.h"
#include "framework/BasicLayer.h"
#include "platform/PngPictureDecoder.h"

namespace {

class RewardAheadTest : public GameFixture {};

TEST_F(RewardAheadTest, AGameAtRestHoldsTheRewardsFirstPicturesAndTheRewardTakesThemAsTheyAre) {
    auto* game = enter<BasicLayer>("FindGoods");
    ASSERT_NE(game, nullptr);
    auto& pictures = eng::Director::instance().pictures();
    while (pictures.pending()) h->frame();
    auto decoder = std::make_shared<CountingPngDecoder>();
    pictures.setDecoder(decoder);
    for (int i = 0; i < 400 && pictures.decodeAhead(); ++i) pictures.waitForRelease();
    const std::vector<std::string> first{"wonderful/w_bg1.png", "wonderful/w_bg2.png", "wonderful/w_cg/w_cg1.png",
                                         "wonderful/w_star1/w_star1_1.png"};
    for (const auto& f : first) {
        EXPECT_TRUE(pictures.heldAhead(f)) << f;
        EXPECT_EQ(decoder->times(f), 1) << f;
    }

    game->wonderful(3);
    h->frame();
    for (const auto& f : first) {
        EXPECT_EQ(decoder->times(f), 1) << f;
        auto texture = pictures.load(f);
        ASSERT_TRUE(texture && !texture->pending()) << f;
    }
    // The closing animations and the later stars come after the first frame.
    const std::vector<std::string> later{"wonderful/w_lh/w_lh1.png", "wonderful/w_cjl/w_cjl1.png",
                                         "wonderful/w_star2/w_star2_1.png", "wonderful/w_star3/w_star3_1.png"};
    for (const auto& f : later) EXPECT_FALSE(pictures.contains(f)) << f;
    h->frame();
    h->frame();
    for (const auto& f : later) EXPECT_TRUE(pictures.contains(f)) << f;
}

}  // namespace
