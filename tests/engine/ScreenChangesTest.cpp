// The frame loop presents only frames that show a change: every way a node of
// the running scene can look different must say so, and nothing else may.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "LayerFixture.h"
#include "engine/Animate.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Layer.h"
#include "engine/MoveTo.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressBar.h"
#include "engine/RepeatForever.h"
#include "engine/Scene.h"
#include "engine/ScreenChanges.h"
#include "engine/Sprite.h"

using eng::ScreenChanges;
using eng::Vec2;

namespace {

// Gives each test a sprite of 8 by 8 centred on (100, 100), so its box runs from 96 to 104 both
// ways. `screen.png` has the size of the whole screen and serves as a cover.
class ScreenChangesTest : public LayerFixture {
protected:
    void SetUp() override {
        start({{"dot.png", 8, 8}, {"bar.png", 40, 8}, {"screen.png", 1024, 768}});
        sprite_ = eng::Sprite::create("dot.png");
        ASSERT_TRUE(sprite_);
        sprite_->setPosition(100, 100);
        layer_->addChild(sprite_);
        h_->frame();
    }
    void TearDown() override {
        // Lets go of the sprite before the base class takes down what it was built on.
        sprite_.reset();
        LayerFixture::TearDown();
    }
    // Whether `change` leaves a change to show, starting from a shown frame.
    bool marks(const std::function<void()>& change) {
        // The mark is shared by the whole program, so anything left from setup or an earlier
        // change is cleared first; otherwise it would be taken for the effect of `change`.
        ScreenChanges::shown();
        change();
        return ScreenChanges::pending();
    }

    std::shared_ptr<eng::Sprite> sprite_;
};

TEST_F(ScreenChangesTest, EveryVisibleChangeIsMarkedAndSettingTheSameValueIsNot) {
    // Plays three parts below: it lends its frame to `sprite_`, is the child added and removed,
    // and is then the node that moves outside the scene.
    auto other = eng::Sprite::create("dot.png");
    ASSERT_TRUE(other);
    auto bar = eng::ProgressBar::create("bar.png");
    ASSERT_TRUE(bar);
    auto lines = eng::DrawNode::create();
    layer_->addChild(bar);
    layer_->addChild(lines);
    // A group whose only picture lies off screen, as a pop-up over an animal scrolled away.
    auto group = eng::Node::create();
    auto far = eng::Sprite::create("dot.png");
    ASSERT_TRUE(far);
    // The picture is 8 wide, so its box follows the group: at group x 0 it spans -104 to -96, at
    // 50 it spans -54 to -46, and only at 150, spanning 46 to 54, is it on screen.
    far->setPosition(-100, 100);
    group->addChild(far);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool shows;
    };
    // The order matters, as each case starts from the state the one before left. Setting a value
    // again is quiet only because the previous case set it, and moving the group off screen counts
    // because it was visible just before.
    const Case cases[] = {
        {"moved", [&] { sprite_->setPosition(101, 100); }, true},
        {"moved to where it is", [&] { sprite_->setPosition(101, 100); }, false},
        {"scaled", [&] { sprite_->setScale(2); }, true},
        {"scaled as it is", [&] { sprite_->setScale(2, 2); }, false},
        {"anchor", [&] { sprite_->setAnchor(Vec2(0, 0)); }, true},
        {"hidden", [&] { sprite_->setVisible(false); }, true},
        {"hidden again", [&] { sprite_->setVisible(false); }, false},
        {"shown", [&] { sprite_->setVisible(true); }, true},
        {"mirrored", [&] { sprite_->setFlippedX(true); }, true},
        {"tinted", [&] { sprite_->setColor(eng::Color(1, 1, 1, 0.5f)); }, true},
        {"tinted the same", [&] { sprite_->setColor(eng::Color(1, 1, 1, 0.5f)); }, false},
        {"new frame", [&] { sprite_->setFrame(other->frame()); }, true},
        {"same frame", [&] { sprite_->setFrame(other->frame()); }, false},
        {"z order", [&] { sprite_->setZOrder(3); }, true},
        {"child added", [&] { layer_->addChild(other); }, true},
        {"child removed", [&] { layer_->removeChild(other); }, true},
        {"a node off the scene moved", [&] { other->setPosition(500, 500); }, false},
        {"progress", [&] { bar->setPercent(40); }, true},
        {"progress as it is", [&] { bar->setPercent(40); }, false},
        {"line drawn", [&] { lines->drawLine(Vec2(0, 0), Vec2(10, 10), eng::Color()); }, true},
        {"lines cleared", [&] { lines->clear(); }, true},
        {"nothing to clear", [&] { lines->clear(); }, false},
        {"a frame with nothing running", [&] { h_->frame(); }, false},
        {"a group off screen added", [&] { layer_->addChild(group); }, false},
        {"the group moved, still off screen", [&] { group->setPosition(50, 0); }, false},
        {"the group moved on screen", [&] { group->setPosition(150, 0); }, true},
        {"the group moved off screen again", [&] { group->setPosition(0, 0); }, true},
        {"the group removed off screen", [&] { layer_->removeChild(group); }, false},
        {"all children removed", [&] { layer_->removeAllChildren(); }, true},
    };
    for (const auto& c : cases) EXPECT_EQ(marks(c.change), c.shows) << c.what;
}

TEST_F(ScreenChangesTest, AnActionMarksEachFrameUntilItEndsThenFramesAreQuiet) {
    sprite_->runAction(eng::MoveTo::create(0.1f, Vec2(200, 100)));
    int changed = 0;
    // The move takes 0.1 s, which is six frames of 1/60 s, and the sprite must change place in
    // each of them.
    for (int i = 0; i < 6; ++i) changed += marks([&] { h_->frame(); }) ? 1 : 0;
    EXPECT_EQ(changed, 6);
    // Spare time makes sure the move has ended, even if rounding of 0.1 leaves a sliver for a
    // seventh frame, before quiet frames are expected.
    h_->advance(0.2);
    EXPECT_EQ(sprite_->position(), Vec2(200, 100));
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(marks([&] { h_->frame(); })) << "frame " << i << " after the move";
}

// A window draws a marked frame only when it would show other pixels than the
// frame on screen: what changes off screen, hidden or under a full-screen
// opaque picture shows nothing.
TEST_F(ScreenChangesTest, OnlyAChangeThatWouldShowIsDrawn) {
    auto& d = eng::Director::instance();
    auto other = eng::Sprite::create("dot.png");
    auto cover = eng::Sprite::create("screen.png");
    ASSERT_TRUE(other && cover);
    layer_->addChild(other);
    // Passing true counts as a difference whatever changed, and makes the present frame the one
    // later calls compare with.
    d.frameDiffers(true);  // the screen shows this frame
    struct Case {
        const char* what;
        std::function<void()> change;
        bool shows;
    };
    // Each case is compared with the frame the previous case left. `other` starts at (0, 0),
    // partly visible, so moving it to -4, where its box spans -8 to 0, is a change, while going
    // further out is not. A cover centred on (512, 384) fills the screen exactly; at 513 it leaves
    // a column one unit wide bare and no longer counts as a cover, so a move beneath it shows
    // again, even where the picture still lies over the sprite.
    const Case cases[] = {
        {"moved on screen", [&] { sprite_->setPosition(120, 100); }, true},
        {"moved wholly off screen", [&] { other->setPosition(-4, 100); }, true},
        {"moved further off screen", [&] { other->setPosition(-200, 100); }, false},
        {"mirrored off screen", [&] { other->setFlippedX(true); }, false},
        {"hidden", [&] { sprite_->setVisible(false); }, true},
        {"moved while hidden", [&] { sprite_->setPosition(300, 300); }, false},
        {"shown again", [&] { sprite_->setVisible(true); }, true},
        {"moved and moved back",
         [&] {
             sprite_->setPosition(310, 300);
             sprite_->setPosition(300, 300);
         },
         false},
        {"a full-screen opaque cover added", [&] { layer_->addChild(cover, 5); }, true},
        {"moved under the cover", [&] { sprite_->setPosition(400, 300); }, false},
        {"the cover moved", [&] { cover->setPosition(513, 384); }, true},
        {"moved with the cover no longer covering", [&] { sprite_->setPosition(410, 300); }, true},
    };
    cover->setPosition(512, 384);
    for (const auto& c : cases) {
        c.change();
        EXPECT_EQ(d.frameDiffers(false), c.shows) << c.what;
        // Comparing also settles the mark, whether or not the frame turned out to differ, so the
        // next case starts clean.
        EXPECT_FALSE(ScreenChanges::pending()) << c.what;
    }
    EXPECT_TRUE(d.frameDiffers(true)) << "a window that lost its picture draws it again";
}

// The pictures a canvas was asked to draw, by file.
class DrawnFiles : public eng::Canvas {
public:
    // Files are noted in the order of drawing, back to front, so a test can check both what was
    // drawn and what lies over what.
    void drawPicture(eng::Texture& t, const eng::Rect&, const eng::Rect&, bool, const eng::Color&, float) override {
        files.push_back(t.file());
    }
    void drawSegment(Vec2, Vec2, float, const eng::Color&) override {}
    void pushClip(const eng::Rect&) override {}
    void popClip() override {}
    // Matches the size of `screen.png`, so that picture can fill the whole area.
    eng::Rect visibleArea() const override { return eng::Rect(0, 0, 1024, 768); }
    std::vector<std::string> files;
};

TEST_F(ScreenChangesTest, AFrameDrawnForTheWindowLeavesOutWhatAFullScreenCoverHides) {
    auto& d = eng::Director::instance();
    auto cover = eng::Sprite::create("screen.png");
    auto above = eng::Sprite::create("dot.png");
    ASSERT_TRUE(cover && above);
    cover->setPosition(512, 384);
    above->setPosition(50, 50);
    layer_->addChild(cover, 5);
    layer_->addChild(above, 6);
    // The comparison has to come before the draw: it prepares the frame for the window, and the
    // draw that follows leaves out `sprite_`, which lies under the cover. The second draw has no
    // comparison before it and gets all three pictures.
    ASSERT_TRUE(d.frameDiffers(true));
    DrawnFiles window;
    d.draw(window);
    EXPECT_EQ(window.files, (std::vector<std::string>{"screen.png", "dot.png"}));
    // Any other drawing, such as a screenshot, draws the whole scene.
    DrawnFiles shot;
    d.draw(shot);
    EXPECT_EQ(shot.files, (std::vector<std::string>{"dot.png", "screen.png", "dot.png"}));
}

// An animation keeps its time wherever its sprite is, but off screen or
// hidden its frames mark nothing to show.
TEST_F(ScreenChangesTest, AnAnimationOffScreenOrHiddenMarksNothing) {
    auto walker = eng::Sprite::create("dot.png");
    auto second = eng::Sprite::create("dot.png");
    auto parent = eng::Node::create();
    ASSERT_TRUE(walker && second);
    auto animation = std::make_shared<eng::Animation>();
    // Both frames come from the same picture, yet they compare as different, so each swap counts
    // as a change.
    animation->frames = {walker->frame(), second->frame()};
    animation->secondsPerFrame = 0.1f;
    layer_->addChild(parent);
    parent->addChild(walker);
    walker->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
    // Counts the frames that left a mark. Moves and visibility changes made between calls are not
    // counted, since `marks` clears the mark before every frame.
    auto changesIn = [&](int frames) {
        int marked = 0;
        for (int i = 0; i < frames; ++i) marked += marks([&] { h_->frame(); }) ? 1 : 0;
        return marked;
    };
    walker->setPosition(100, 100);
    // Sixty frames are one second, which at 0.1 s for each picture gives ten swaps.
    EXPECT_EQ(changesIn(60), 10) << "on screen: a new frame every 0.1 s";
    walker->setPosition(-200, 100);
    int framesSeen = 0;
    auto shown = walker->frame();
    for (int i = 0; i < 60; ++i) {
        EXPECT_FALSE(marks([&] { h_->frame(); })) << "off screen, frame " << i;
        // Reads the sprite's frame directly, because no mark tells of a swap off screen. Ten swaps
        // in a second prove that the animation ran on unseen.
        if (walker->frame() != shown) ++framesSeen;
        shown = walker->frame();
    }
    EXPECT_EQ(framesSeen, 10) << "the animation kept its time";
    walker->setPosition(100, 100);
    // Hides the parent and not the walker, so the walker's own flag stays set and the check has to
    // look up the tree.
    parent->setVisible(false);
    EXPECT_EQ(changesIn(60), 0) << "under a hidden parent";
    parent->setVisible(true);
    EXPECT_EQ(changesIn(60), 10) << "shown again";
}

// A screen that keeps its pixels redraws only where the frame changed: the
// boxes of what moved or changed, where they were and where they are.
TEST_F(ScreenChangesTest, TheChangedAreaHoldsWhatChangedWhereItWasAndWhereItIs) {
    auto& d = eng::Director::instance();
    auto other = eng::Sprite::create("dot.png");
    auto extra = eng::Sprite::create("dot.png");
    ASSERT_TRUE(other && extra);
    other->setPosition(500, 400);
    layer_->addChild(other);
    d.frameDiffers(true);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool bounded;
        eng::Rect area;
    };
    // An area is the union of old and new boxes, cut to the screen. Moving from 100 to 120 joins
    // 96 to 104 with 116 to 124, giving x 96 and width 28. When both move, x runs from 96 to 504
    // and y from 96 to 424, hence 408 by 328. At x 2 the box starts at -2 and is cut to 0, so with
    // the old box, ending at 104, the width is 104. Adding or removing a picture gives no bounded
    // area.
    const Case cases[] = {
        {"moved right by 20", [&] { sprite_->setPosition(120, 100); }, true, {96, 96, 28, 8}},
        {"tinted", [&] { other->setColor(eng::Color(1, 1, 1, 0.5f)); }, true, {496, 396, 8, 8}},
        {"both moved",
         [&] {
             sprite_->setPosition(100, 100);
             other->setPosition(500, 420);
         },
         true,
         {96, 96, 408, 328}},
        {"moved partly off screen", [&] { sprite_->setPosition(2, 100); }, true, {0, 96, 104, 8}},
        {"a picture added", [&] { layer_->addChild(extra); }, false, {}},
        {"a picture removed", [&] { layer_->removeChild(extra); }, false, {}},
    };
    for (const auto& c : cases) {
        c.change();
        // Must run before `changedArea`, as it compares with the previous case's frame and so
        // settles what changed.
        ASSERT_TRUE(d.frameDiffers(false)) << c.what;
        eng::Rect area;
        ASSERT_EQ(d.changedArea(area), c.bounded) << c.what;
        // Without a bound there is no area to check.
        if (!c.bounded) continue;
        EXPECT_EQ(area.origin, c.area.origin) << c.what;
        EXPECT_EQ(area.size.width, c.area.size.width) << c.what;
        EXPECT_EQ(area.size.height, c.area.size.height) << c.what;
    }
}

TEST_F(ScreenChangesTest, ASceneSwitchIsAChange) {
    EXPECT_TRUE(marks([&] {
        eng::Director::instance().replaceScene(eng::Scene::create());
        // The frame belongs to the change, so the test holds whether the switch takes effect at
        // the call or in the next frame.
        h_->frame();
    }));
}

}  // namespace
