// The map at rest decodes ahead the first pictures of the game its pop-up
// offers and of the sticker book; the book takes its own, the same pixels,
// without decoding them again, and the game's go at the switch.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CountingPngDecoder.h"
#include "MapTestSupport.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "framework/SceneDescriptor.h"
#include "platform/PngPictureDecoder.h"

namespace {

std::vector<std::string> firstFrame(const std::string& route) {
    return SceneDescriptor::find(route)->assets().firstFrame;
}

bool samePixels(const eng::Image& a, const eng::Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.pixels() + static_cast<size_t>(y) * a.pitch(),
                        b.pixels() + static_cast<size_t>(y) * b.pitch(), static_cast<size_t>(a.width()) * 4))
            return false;
    }
    return true;
}

}  // namespace

TEST_F(MapTest, AtRestTheBookAndThePopUpsGameAreDecodedAheadAndTheBookTakesItsOwnAsTheyAre) {
    pickFirst();
    ASSERT_TRUE(start());
    ASSERT_GE(runUntil([&] { return !map->pops.empty(); }, 3.0), 0);
    auto& pictures = eng::Director::instance().pictures();
    // No frame while the map's own come in: frames would move the pop-ups on.
    while (pictures.pending()) pictures.waitForRelease();
    const SceneDescriptor* game = QXMainScene::gameOf(map->pops.front()->tag());
    ASSERT_NE(game, nullptr);
    auto decoder = std::make_shared<CountingPngDecoder>();
    pictures.setDecoder(decoder);

    for (int i = 0; i < 200 && pictures.decodeAhead(); ++i) pictures.waitForRelease();
    for (const auto& f : firstFrame(game->route)) EXPECT_TRUE(pictures.heldAhead(f)) << f;
    for (const auto& f : firstFrame("Stickers")) {
        EXPECT_TRUE(pictures.heldAhead(f)) << f;
        EXPECT_EQ(decoder->times(f), 1) << f;
    }

    ASSERT_TRUE(SceneRoutes::go("Stickers"));
    h->frame();
    ASSERT_EQ(h->sceneName(), "QXStickerScene");
    platform::PngPictureDecoder fresh;
    for (const auto& f : firstFrame("Stickers")) {
        EXPECT_EQ(decoder->times(f), 1) << f;
        auto texture = pictures.load(f);
        ASSERT_TRUE(texture && texture->image()) << f;
        auto again = fresh.decode(eng::Files::fullPath(f));
        ASSERT_TRUE(again) << f;
        EXPECT_TRUE(samePixels(*texture->image(), *again)) << f;
    }
    // The game's pictures the book does not show went at the switch.
    for (const auto& f : firstFrame(game->route)) EXPECT_FALSE(pictures.heldAhead(f)) << f;
    EXPECT_EQ(pictures.aheadCount(), 0u);
}

// The dots open on one of three pictures, picked at entry: the map decodes
// all three ahead, the dots take the one they show as it is, and the other two go.
TEST_F(MapTest, WhileTheDotsArePoppedTheirThreeOpeningPicturesAreAheadAndTheOneShownIsTakenAsItIs) {
    eng::Chance::setSource([] { return 8u; });  // the ninth animal, which offers the dots alone
    ASSERT_TRUE(start());
    ASSERT_GE(runUntil([&] { return !map->pops.empty(); }, 3.0), 0);
    ASSERT_EQ(QXMainScene::gameOf(map->pops.front()->tag())->route, "Digital");
    auto& pictures = eng::Director::instance().pictures();
    while (pictures.pending()) pictures.waitForRelease();
    auto decoder = std::make_shared<CountingPngDecoder>();
    pictures.setDecoder(decoder);
    for (int i = 0; i < 200 && pictures.decodeAhead(); ++i) pictures.waitForRelease();
    const std::vector<std::string> dots{"digitalRes/d_pic1.png", "digitalRes/d_pic2.png", "digitalRes/d_pic3.png"};
    for (const auto& f : dots) {
        EXPECT_TRUE(pictures.heldAhead(f)) << f;
        EXPECT_EQ(decoder->times(f), 1) << f;
    }

    ASSERT_TRUE(SceneRoutes::go("Digital"));
    h->frame();
    ASSERT_EQ(h->sceneName(), "QXDigitalScene");
    int shown = 0;
    for (const auto& f : dots) {
        EXPECT_EQ(decoder->times(f), 1) << f;
        EXPECT_FALSE(pictures.heldAhead(f)) << f;
        if (!pictures.contains(f)) continue;
        ++shown;
        auto texture = pictures.load(f);
        EXPECT_TRUE(texture && !texture->pending()) << f;
    }
    EXPECT_EQ(shown, 1);
}
