/*
 * Drives a ProbeLayer inside a Harness through the helpers that game layers build on: frame
 * animations, pictures, button menus, particle effects, a seconds counter and random picks. SetUp
 * writes the pictures the helpers will look for, then starts the scene; each test calls a helper,
 * moves the clock with frame() or advance(), and reads the result from the returned node, from the
 * layer's children or from what ProbeLayer recorded in movieEnds, buttons, began and seconds.
 * Missing files are part of the fixture, so failure paths are checked through null results and log
 * lines.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <set>

#include "FixturePictures.h"
#include "Harness.h"
#include "ProbeLayer.h"
#include "engine/ImageButton.h"
#include "engine/Sprite.h"

namespace {

// Ends are checked one frame before and one frame after they are due, so this is also the tests'
// time tolerance.
constexpr double kFrame = 1.0 / 60;

// Each test gets its own folder of small pictures.
class BasicLayerTest : public ::testing::Test {
protected:
    // The files must exist before the Harness is made, because its options point at this folder.
    // The set has gaps on purpose: "gap/g" lacks its first frame and "hole/h" its third.
    void SetUp() override {
        // The process id and the test's name keep test processes that run side by side from
        // writing to, or deleting, each other's pictures.
        assets_ =
            std::filesystem::temp_directory_path() / ("zoo-fixtures-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(assets_);
        for (int i = 1; i <= 9; ++i) FixturePictures::write(assets_, "anim/a" + std::to_string(i) + ".png", 40, 30);
        FixturePictures::write(assets_, "gap/g2.png", 40, 30);
        for (int i : {1, 2, 4}) FixturePictures::write(assets_, "hole/h" + std::to_string(i) + ".png", 40, 30);
        FixturePictures::writeText(assets_, "burst.plist", particles(0.1));
        FixturePictures::writeText(assets_, "fountain.plist", particles(-1));
        FixturePictures::write(assets_, "btn.png", 60, 40, 0x00ff00ff);
        FixturePictures::write(assets_, "btn_on.png", 60, 40, 0x0000ffff);
        Harness::Options o;
        o.assets = assets_.string();
        h_ = std::make_unique<Harness>(o);
        h_->run(ProbeLayer::scene());
        layer_ = h_->layerAs<ProbeLayer>();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use layer_
        // without checking it again.
        ASSERT_NE(layer_, nullptr);
    }
    void TearDown() override {
        // The harness goes first, while the folder it was started on still exists. From here on
        // layer_ must not be used.
        h_.reset();
        std::filesystem::remove_all(assets_);
    }
    // A particle description that emits for emitSeconds (-1: for ever), each particle living 0.2 s.
    static std::string particles(double emitSeconds) {
        // At 100 particles a second, each living 0.2 s, about 20 are alive at once. With
        // emitSeconds 0.1 some 10 are emitted and the last is dead by about 0.3 s.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>texture</key><string>btn.png</string>"
               "<key>emitSeconds</key><real>" +
               std::to_string(emitSeconds) +
               "</real><key>rate</key><real>100</real><key>life</key><real>0.2</real></dict></plist>\n";
    }

    std::filesystem::path assets_;
    std::unique_ptr<Harness> h_;
    // Borrowed from the running scene; valid only as long as h_ is.
    ProbeLayer* layer_ = nullptr;
};

// The loops are squeezed into the same length: 2 frames last 0.2 s whether shown once or four
// times. Every length here is a whole number of frames, such as 0.9 s = 54, so the end can fall
// exactly on one.
TEST_F(BasicLayerTest, CountedAnimationsEndAfterFrameCountTenthsWhateverTheLoops) {
    struct Case {
        const char* prefix;
        int frames, loops;
        double length;
        const char* last;  // the picture it rests on
    } cases[] = {
        {"anim/a", 9, 1, 0.9, "anim/a9.png"},
        {"anim/a", 2, 4, 0.2, "anim/a2.png"},
        {"anim/a", 3, 2, 0.3, "anim/a3.png"},
        // Frame 3 is missing: it still takes its tenth, so the end is not early.
        {"hole/h", 4, 1, 0.4, "hole/h4.png"},
    };
    // A fresh tag for each case, so that an end reported by an earlier case's animation cannot
    // pass for this one's.
    int tag = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " " + std::to_string(c.frames) + "x" + std::to_string(c.loops));
        layer_->movieEnds.clear();
        double start = h_->now();
        auto sprite =
            layer_->addAnimate(10, 10, 0, tag, c.prefix, c.frames, 1.0f, c.loops, false, layer_, layer_, COORD_GL);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->contentSize(), eng::Size(40, 30));
        // For 0.9 s this stops at about 0.883 s, with no end yet; the two frames after it reach
        // 0.917 s, by which time exactly one end must have been reported.
        h_->advance(c.length - kFrame);
        EXPECT_TRUE(layer_->movieEnds.empty());
        h_->advance(2 * kFrame);
        ASSERT_EQ(layer_->movieEnds.size(), 1u);
        EXPECT_EQ(layer_->movieEnds[0].first, tag);
        EXPECT_NEAR(layer_->movieEnds[0].second - start, c.length, kFrame / 2);
        EXPECT_EQ(sprite->file(), c.last);
        ++tag;
    }
}

// The gap is logged while the animation is being built, before any time has passed.
TEST_F(BasicLayerTest, AMissingLaterFrameShowsThePreviousPictureForItsTenth) {
    auto sprite = layer_->addAnimate(10, 10, 0, 7, "hole/h", 4, 1.0f, 1, false, layer_, layer_, COORD_GL);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(h_->logged("image not found :hole/h3.png"));
    const char* shown[] = {"hole/h1.png", "hole/h2.png", "hole/h2.png", "hole/h4.png"};
    // Looking at 0.05, 0.15, 0.25 and 0.35 s keeps each check well away from the moment of a
    // switch. The third look still finds h2.
    for (const char* file : shown) {
        h_->advance(0.05);  // the middle of each tenth
        EXPECT_EQ(sprite->file(), file);
        h_->advance(0.05);
    }
}

TEST_F(BasicLayerTest, FrameSwitchesFollowTheSharedTime) {
    // Two frames shown four times in 0.2 s: each frame for 0.025 s.
    auto sprite = layer_->addAnimate(10, 10, 0, 7, "anim/a", 2, 1.0f, 4, false, layer_, layer_, COORD_GL);
    // The frame follows from the elapsed time and not from a count of updates: 0.033 / 0.025 gives
    // step 1, the second picture, and 0.05 / 0.025 gives step 2, which wraps to the first.
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->file(), "anim/a1.png");
    h_->frame();  // 0.0167 s: still the first frame
    EXPECT_EQ(sprite->file(), "anim/a1.png");
    h_->frame();  // 0.033 s: the second
    EXPECT_EQ(sprite->file(), "anim/a2.png");
    h_->frame();  // 0.05 s: back to the first
    EXPECT_EQ(sprite->file(), "anim/a1.png");
}

TEST_F(BasicLayerTest, LoopingAnimationNeverEnds) {
    auto sprite = layer_->addAnimate(10, 10, 0, 7, "anim/a", 7, 1.0f, 0, true, layer_, layer_, COORD_GL);
    ASSERT_NE(sprite, nullptr);
    // 0.35 s is the middle of the fourth tenth, hence a4. Ten seconds later no end may have been
    // reported and the one action must still be running.
    h_->advance(0.35);
    EXPECT_EQ(sprite->file(), "anim/a4.png");
    h_->advance(10);
    EXPECT_TRUE(layer_->movieEnds.empty());
    EXPECT_EQ(sprite->actionCount(), 1u);
}

// Frames listed for later are decoded from the one shown to three ahead of
// it; in a run that plays once, each goes once passed.
TEST_F(BasicLayerTest, FramesListedForLaterComeThreeAheadAndPlayedOnceGoOncePassed) {
    // The files are sorted by what the picture cache should say at time "at": gone is no longer
    // held, decoded is held and ready, waiting is held but still pending. With 9 frames played
    // once, 0.45 s shows frame 5, so 6 to 8 are ready and 9 waits. With two loops each showing
    // lasts 0.05 s, so 0.225 s is frame 5 again.
    struct Case {
        const char* prefix;
        int frames, loops;
        double at;
        int shown;
        std::vector<int> gone, decoded, waiting;
    } cases[] = {
        {"anim/a", 9, 1, 0.45, 5, {1, 2, 3, 4}, {5, 6, 7, 8}, {9}},
        // Frames shown again stay.
        {"anim/a", 9, 2, 0.225, 5, {}, {1, 2, 3, 4, 5, 6, 7, 8}, {9}},
        // The second frame stands in for the missing third, and is on screen.
        {"hole/h", 4, 1, 0.25, 2, {1}, {2, 4}, {}},
    };
    auto& d = eng::Director::instance();
    int tag = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " x" + std::to_string(c.loops));
        // The cases reuse the same file names, so both caches are emptied first; otherwise a
        // picture decoded for an earlier case would count as decoded here.
        d.frameCache().removeAll();
        d.pictures().removeAll();
        d.pictures().waitForRelease();
        layer_->movieEnds.clear();
        auto file = [&](int f) { return c.prefix + std::to_string(f) + ".png"; };
        std::vector<std::string> files;
        for (int f = 1; f <= c.frames; ++f) files.push_back(file(f));
        // Listing must come before addAnimate(), so that the animation finds its pictures pending.
        // The list also names hole/h3.png, which does not exist.
        d.pictures().preloadLater(files);
        auto sprite =
            layer_->addAnimate(10, 10, 0, tag++, c.prefix, c.frames, 1.0f, c.loops, false, layer_, layer_, COORD_GL);
        ASSERT_NE(sprite, nullptr);
        h_->advance(c.at);
        d.pictures().waitForRelease();
        EXPECT_EQ(sprite->file(), file(c.shown));
        for (int f : c.gone) EXPECT_FALSE(d.pictures().contains(file(f))) << f;
        for (int f : c.decoded) {
            // contains() is asserted first, so load() is asked only about a file the cache already
            // holds.
            ASSERT_TRUE(d.pictures().contains(file(f))) << f;
            EXPECT_FALSE(d.pictures().load(file(f))->pending()) << f;
        }
        for (int f : c.waiting) {
            ASSERT_TRUE(d.pictures().contains(file(f))) << f;
            EXPECT_TRUE(d.pictures().load(file(f))->pending()) << f;
        }
        // And the run keeps its length and its last picture.
        h_->advance(0.1 * c.frames - c.at + kFrame);
        // The advance above ends one frame past the full length, for the first case 0.45 + 0.45 s
        // and a frame, so the end must have been reported once.
        EXPECT_EQ(layer_->movieEnds.size(), 1u);
        EXPECT_EQ(sprite->file(), file(c.frames));
    }
}

// All three helpers fail alike: null, a log line naming the file, and no half-built node left
// among the layer's children.
TEST_F(BasicLayerTest, MissingFirstFrameGivesNullAndALogLine) {
    size_t before = layer_->children().size();
    EXPECT_EQ(layer_->addAnimate(1, 1, 0, 3, "gap/g", 2, 1.0f, 1, false, layer_, layer_, COORD_GL), nullptr);
    EXPECT_EQ(layer_->children().size(), before);
    EXPECT_TRUE(h_->logged("image not found :gap/g1.png"));
    EXPECT_EQ(layer_->addPicAtCenter(1, 1, 0, 3, "nope.png", layer_, COORD_GL), nullptr);
    EXPECT_TRUE(h_->logged("image not found :nope.png"));
    EXPECT_EQ(layer_->addParticleEffect(1, 1, 0, 3, "nope.plist", layer_, layer_, COORD_GL), nullptr);
    EXPECT_TRUE(h_->logged("image not found :nope.plist"));
    EXPECT_EQ(layer_->children().size(), before);
}

TEST_F(BasicLayerTest, ButtonMenusAndParticlesTakeTheCallersZOrderAndTag) {
    // The picture must exist before the rows, because the second row hangs its button on it.
    auto picture = layer_->addPicAtCenter(500, 400, 2, 9, "btn.png", layer_, COORD_GL);
    ASSERT_NE(picture, nullptr);
    struct Row {
        const char* what;
        std::shared_ptr<eng::Node> node;
        eng::Node* parent;
        int z, tag;
    } rows[] = {
        {"button on the layer", layer_->addBtnAtCenterByTag(200, 200, 7, 11, "btn.png", "btn_on.png", layer_, COORD_GL),
         layer_, 7, 11},
        {"button on a picture",
         layer_->addBtnAtSpriteByTag(10, 10, 3, 12, "btn.png", "btn_on.png", picture.get(), layer_, COORD_GL),
         picture.get(), 3, 12},
        {"particles", layer_->addParticleEffect(300, 300, 9, 13, "fountain.plist", layer_, layer_, COORD_GL), layer_, 9,
         13},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NE(row.node, nullptr);
        EXPECT_EQ(row.node->parent(), row.parent);
        EXPECT_EQ(row.node->zOrder(), row.z);
        EXPECT_EQ(row.node->tag(), row.tag);
        // The tag must lead back to the very node the helper returned, not merely to one that has
        // the same tag.
        EXPECT_EQ(row.parent->childByTag(row.tag), row.node);
    }
}

TEST_F(BasicLayerTest, AParticleEffectLeavesItsParentWhenItsLastParticleHasDied) {
    struct Row {
        const char* file;
        bool leaves;  // within a second
    } rows[] = {{"burst.plist", true}, {"fountain.plist", false}};
    int tag = 20;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        // Held weakly, so the test does not keep the effect alive itself; expired() then shows
        // that nothing else holds it after it left its parent.
        std::weak_ptr<eng::Node> effect =
            layer_->addParticleEffect(300, 300, 4, tag, row.file, layer_, layer_, COORD_GL);
        ASSERT_FALSE(effect.expired());
        // The burst has stopped emitting at 0.1 s but its particles live on to about 0.3 s. At
        // 1.15 s only the endless fountain may remain.
        h_->advance(0.15);  // still emitting or its particles alive
        EXPECT_NE(layer_->childByTag(tag), nullptr);
        h_->advance(1.0);
        EXPECT_EQ(layer_->childByTag(tag) == nullptr, row.leaves);
        EXPECT_EQ(effect.expired(), row.leaves);
        ++tag;
    }
}

TEST_F(BasicLayerTest, TopLeftPositionsAreFlipped) {
    auto ui = layer_->addPicAtCenter(100, 100, 0, 1, "btn.png", layer_, COORD_UI);
    auto gl = layer_->addPicAtCenter(100, 100, 0, 2, "btn.png", layer_, COORD_GL);
    ASSERT_TRUE(ui && gl);
    // COORD_UI counts y from the top of a design area 768 high: 768 - 100 = 668. COORD_GL is taken
    // as it is.
    EXPECT_EQ(ui->position(), eng::Vec2(100, 668));
    EXPECT_EQ(gl->position(), eng::Vec2(100, 100));
}

TEST_F(BasicLayerTest, ButtonsFoundAndSwitchedByTag) {
    auto menu = layer_->addBtnAtCenterByTag(200, 200, 1, 7, "btn.png", "btn_on.png", layer_, COORD_GL);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->tag(), 7);
    // The menu stays at the origin and the button inside it carries the position. Both have the
    // same tag, so the button is reached by asking for tag 7 twice.
    EXPECT_EQ(menu->position(), eng::Vec2(0, 0));
    auto* button = dynamic_cast<eng::ImageButton*>(menu->childByTag(7).get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->position(), eng::Vec2(200, 200));

    // Pressed look while the finger rests on it; the handler when it lifts there.
    h_->down(210, 205);
    EXPECT_TRUE(button->pressed());
    h_->up(210, 205);
    EXPECT_FALSE(button->pressed());
    ASSERT_EQ(layer_->buttons.size(), 1u);
    EXPECT_EQ(layer_->buttons[0].first, 7);
    // A touch the button takes must not reach the layer as well.
    EXPECT_EQ(layer_->began, 0);

    // The result says whether a button with that tag was found under the given parent, not whether
    // it is enabled now: switching off returns true here.
    EXPECT_TRUE(layer_->isEnableBtn(7, false, layer_));
    h_->tap(200, 200);
    EXPECT_EQ(layer_->buttons.size(), 1u);
    EXPECT_EQ(layer_->began, 1);  // a disabled button lets the touch through

    auto picture = layer_->addPicAtCenter(500, 500, 0, 9, "btn.png", layer_, COORD_GL);
    // Neither a parent without the button nor an unknown tag may change anything, so button 7 is
    // still disabled afterwards.
    EXPECT_FALSE(layer_->isEnableBtn(7, true, picture.get()));
    EXPECT_FALSE(layer_->isEnableBtn(8, true, layer_));
    EXPECT_FALSE(button->enabled());
}

TEST_F(BasicLayerTest, ButtonOnAPictureUsesThePicturesSpace) {
    auto picture = layer_->addPicAtCenter(500, 400, 0, 9, "btn.png", layer_, COORD_GL);  // 60 x 40, corner 470,380
    auto menu = layer_->addBtnAtSpriteByTag(10, 10, 1, 4, "btn.png", "btn_on.png", picture.get(), layer_, COORD_GL);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->parent(), picture.get());
    // The picture's corner is (500 - 30, 400 - 20) = (470, 380); adding the button's (10, 10)
    // gives the tapped point.
    h_->tap(480, 390);
    ASSERT_EQ(layer_->buttons.size(), 1u);
    EXPECT_EQ(layer_->buttons[0].first, 4);
}

TEST_F(BasicLayerTest, TouchEndedOffTheButtonPressesNothing) {
    layer_->addBtnAtCenterByTag(200, 200, 1, 7, "btn.png", "btn_on.png", layer_, COORD_GL);
    h_->down(200, 200);
    h_->move(400, 400);
    h_->up(400, 400);
    EXPECT_TRUE(layer_->buttons.empty());
    // The button keeps the touch it took at the start, so the layer hears nothing even though the
    // finger lifts far away.
    EXPECT_EQ(layer_->began, 0);
}

// Only whole ticks count, and the rest of a run is lost: 3.5 s gives 3 and 2.5 s gives 2, so the
// sum is 5, although 6 s were timed. The 4 s between the runs add nothing.
TEST_F(BasicLayerTest, SecondsCounterCountsTicksAndSumsRuns) {
    layer_->startTime1();
    h_->advance(3.5);
    EXPECT_EQ(layer_->stopTime1(), 3);
    h_->advance(4);
    EXPECT_EQ(layer_->seconds, 3);
    layer_->startTime1();
    h_->advance(2.5);
    EXPECT_EQ(layer_->stopTime1(), 5);
}

// Keeps the list's order, which the tests compare before they sort.
std::vector<int> ints(const eng::ValueList& l) {
    std::vector<int> out;
    for (const auto& v : l) out.push_back(v.asInt());
    return out;
}

TEST_F(BasicLayerTest, RandomPicksArePermutationsThatAgreeWithinASecond) {
    EXPECT_TRUE(layer_->getRandValue(0).empty());
    EXPECT_EQ(ints(layer_->getRandValue(1)), std::vector<int>{0});
    // The clock does not move between the two calls, so both use the same second and must give the
    // same order.
    auto a = ints(layer_->getRandValue(4));
    auto b = ints(layer_->getRandValue(4));
    EXPECT_EQ(a, b);
    auto sorted = a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3}));

    eng::ValueList five{10, 20, 30, 40, 50};
    auto picked = ints(layer_->getRandValue1(five, 5));
    // The picks must leave the caller's list whole.
    EXPECT_EQ(five.size(), 5u);
    std::sort(picked.begin(), picked.end());
    EXPECT_EQ(picked, (std::vector<int>{10, 20, 30, 40, 50}));

    // Across many seconds the order changes: the seed really is the clock.
    std::set<std::vector<int>> orders;
    // Four values have 24 orders. Twenty different seconds should show well over five of them,
    // while a fixed seed would show one.
    for (int s = 0; s < 20; ++s) {
        orders.insert(ints(layer_->getRandValue(4)));
        h_->advance(1);
    }
    EXPECT_GT(orders.size(), 5u);
}

}  // namespace
