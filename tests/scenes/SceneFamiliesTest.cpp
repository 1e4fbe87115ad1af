// What every scene must do, run once over every registered descriptor: a key
// release ends the game, the home button leads to a new map, leaving empties
// the caches and lets every pixel go, random play breaks nothing, and the
// first seconds draw a picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "GameFixture.h"
#include "engine/Chance.h"
#include "engine/Director.h"
#include "framework/SceneDescriptor.h"
#include "framework/SharedAssets.h"
#include "platform/SdlPictureDecoder.h"

namespace {

// Each route becomes one parameter of the suite, so a newly registered scene is tested without a
// change here.
std::vector<std::string> routes() {
    std::vector<std::string> out;
    for (const SceneDescriptor* d : SceneDescriptor::all()) out.push_back(d->route);
    return out;
}

class SceneFamilies : public GameFixture, public ::testing::WithParamInterface<std::string> {
protected:
    // The result of find is used without a null check; the parameter came from a registered
    // descriptor's route, so the lookup must succeed.
    const SceneDescriptor& scene() const { return *SceneDescriptor::find(GetParam()); }
    bool isMap() const { return GetParam() == Route::Map; }
    void enterScene() {
        show(GetParam());
        ASSERT_EQ(h->sceneName(), scene().className);
    }
};

TEST_P(SceneFamilies, AKeyReleaseEndsTheGameAndTheLeaveUnloadsItsSoundsAndEmptiesTheCaches) {
    enterScene();
    h->advance(1.0);
    auto& d = eng::Director::instance();
    // Something has to be cached by now, or the size checks after the leave would pass with
    // nothing emptied.
    ASSERT_GT(d.pictures().size(), 0u);
    // Drops the calls recorded while entering, so the counts below belong to the leave alone.
    h->audio().clear();
    h->key();
    EXPECT_TRUE(d.endRequested());
    // The key sets only the request; the end and the emptied caches are checked after one more
    // frame.
    h->frame();
    EXPECT_TRUE(d.ended());
    EXPECT_EQ(d.pictures().size(), 0u);
    EXPECT_EQ(d.frameCache().size(), 0u);
    EXPECT_EQ(h->audio().count("music-stop"), 1);
    std::vector<std::string> unloads = scene().effects;
    if (!scene().music.empty()) unloads.push_back(scene().music);
    // The total rules out extra unloads and the count of 1 per file rules out missing or repeated
    // ones: three effects and a tune must give exactly four.
    EXPECT_EQ(h->audio().count("unload"), static_cast<int>(unloads.size()));
    for (const auto& f : unloads) EXPECT_EQ(h->audio().count("unload", f), 1) << f;
}

TEST_P(SceneFamilies, TheHomeButtonLeadsToANewMapWithTheButtonSound) {
    if (isMap()) GTEST_SKIP() << "the map is home";
    enterScene();
    h->advance(1.0);  // past any slide-in
    h->audio().clear();
    h->tap(SharedAssets::kHomeX, SharedAssets::kHomeY);
    // The whole list is compared, so the button's sound must be the only effect since the clear.
    EXPECT_EQ(h->audio().files("effect"), std::vector<std::string>{SharedAssets::kButtonSound});
    h->frame();
    EXPECT_EQ(h->sceneName(), "QXMainScene");
}

TEST_P(SceneFamilies, LeavingLetsGoOfEveryPixelEvenWhatItsFieldsHold) {
    enterScene();
    h->advance(1.0);
    auto& d = eng::Director::instance();
    // Held here as a scene's field would hold them.
    std::vector<std::shared_ptr<eng::Texture>> held;
    for (const auto& name : scene().preloadList()) {
        if (d.pictures().contains(name)) held.push_back(d.pictures().load(name));
    }
    ASSERT_FALSE(held.empty());
    // The map cannot serve as its own next scene here, so it leaves for the stickers.
    const std::string next = isMap() ? Route::Stickers : Route::Map;
    ASSERT_TRUE(SceneRoutes::go(next));
    h->frame();
    ASSERT_EQ(h->sceneName(), SceneDescriptor::find(next)->className);
    // A picture that the next scene declares too may be cached again under the same name, so only
    // unshared names must be gone. The old texture must have lost its image in both cases,
    // although held keeps the object itself alive.
    std::set<std::string> nextNames;
    for (const auto& n : SceneDescriptor::find(next)->assetNames()) nextNames.insert(n);
    for (const auto& texture : held) {
        EXPECT_EQ(texture->image(), nullptr) << texture->file();
        if (!nextNames.count(texture->file())) {
            EXPECT_FALSE(d.pictures().contains(texture->file())) << texture->file();
            EXPECT_EQ(d.frameCache().find(texture->file()), nullptr) << texture->file();
        }
    }
}

TEST_P(SceneFamilies, MonkeyTouchesAndDragsBreakNothing) {
    enterScene();
    // A fixed seed restarts the number sequence, so a failing run can be repeated.
    eng::Chance::seed(27);
    // Gives whole numbers from 0 to range - 1, so next(1024) stays within 0 to 1023; range is a
    // divisor and must not be 0.
    auto next = [](int range) { return static_cast<float>(eng::Chance::next() % static_cast<uint32_t>(range)); };
    // Until the scene is left (a home button, a reward, a pop-up): whatever it shows stays whole.
    for (int step = 0; step < 600 && h->sceneName() == scene().className; ++step) {
        float x = next(1024), y = next(768);
        if (step % 3 == 0) {
            // Braced lists are evaluated left to right, so the random numbers are drawn in a fixed
            // order.
            h->drag({{x, y}, {next(1024), next(768)}, {next(1024), next(768)}});
        } else {
            h->tap(x, y);
        }
        h->advance(next(30) * kFrame);
    }
    h->advance(1.0);
    EXPECT_NE(h->scene(), nullptr);
    EXPECT_FALSE(h->logged("image not found :"));
}

TEST_P(SceneFamilies, TheFirstSecondsDrawAPictureOfManyColours) {
    enterScene();
    h->advance(2.0);
    auto shot = std::filesystem::path(::testing::TempDir()) / ("zoo-scene-" + GetParam() + ".png");
    ASSERT_TRUE(h->screenshot(shot.string()));
    platform::SdlPictureDecoder decoder;
    auto image = decoder.decode(shot.string());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 1024);
    EXPECT_EQ(image->height(), 768);
    std::set<uint32_t> colours;
    // Samples every 16th pixel both ways, 64 x 48 = 3072 in all. Rows are stepped by pitch, which
    // need not equal four times the width.
    for (int y = 0; y < image->height(); y += 16) {
        const uint8_t* row = image->pixels() + static_cast<size_t>(y) * image->pitch();
        for (int x = 0; x < image->width(); x += 16) {
            const uint8_t* p = row + 4 * x;
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    }
    EXPECT_GT(colours.size(), 20u);
    std::filesystem::remove(shot);
}

// GoogleTest calls routes() when it registers the tests, not during static initialisation, so
// descriptors added by static objects are already listed. The route also ends the test's name, so
// it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryScene, SceneFamilies, ::testing::ValuesIn(routes()),
                         [](const auto& p) { return p.param; });

}  // namespace
