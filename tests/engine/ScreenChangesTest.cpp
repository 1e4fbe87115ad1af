// The frame loop presents only frames that show a change: every way a node of
// the running scene can look different must say so, and nothing else may.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "LayerFixture.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Layer.h"
#include "engine/MoveTo.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressBar.h"
#include "engine/Scene.h"
#include "engine/ScreenChanges.h"
#include "engine/Sprite.h"

using eng::ScreenChanges;
using eng::Vec2;

namespace {

class ScreenChangesTest : public LayerFixture {
protected:
    void SetUp() override {
        start({{"dot.png", 8, 8}, {"bar.png", 40, 8}});
        sprite_ = eng::Sprite::create("dot.png");
        ASSERT_TRUE(sprite_);
        sprite_->setPosition(100, 100);
        layer_->addChild(sprite_);
        h_->frame();
    }
    void TearDown() override {
        sprite_.reset();
        LayerFixture::TearDown();
    }
    // Whether `change` leaves a change to show, starting from a shown frame.
    bool marks(const std::function<void()>& change) {
        ScreenChanges::shown();
        change();
        return ScreenChanges::pending();
    }

    std::shared_ptr<eng::Sprite> sprite_;
};

TEST_F(ScreenChangesTest, EveryVisibleChangeIsMarkedAndSettingTheSameValueIsNot) {
    auto other = eng::Sprite::create("dot.png");
    ASSERT_TRUE(other);
    auto bar = eng::ProgressBar::create("bar.png");
    ASSERT_TRUE(bar);
    auto lines = eng::DrawNode::create();
    layer_->addChild(bar);
    layer_->addChild(lines);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool shows;
    };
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
        {"all children removed", [&] { layer_->removeAllChildren(); }, true},
    };
    for (const auto& c : cases) EXPECT_EQ(marks(c.change), c.shows) << c.what;
}

TEST_F(ScreenChangesTest, AnActionMarksEachFrameUntilItEndsThenFramesAreQuiet) {
    sprite_->runAction(eng::MoveTo::create(0.1f, Vec2(200, 100)));
    int changed = 0;
    for (int i = 0; i < 6; ++i) changed += marks([&] { h_->frame(); }) ? 1 : 0;
    EXPECT_EQ(changed, 6);
    h_->advance(0.2);
    EXPECT_EQ(sprite_->position(), Vec2(200, 100));
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(marks([&] { h_->frame(); })) << "frame " << i << " after the move";
}

TEST_F(ScreenChangesTest, ASceneSwitchIsAChange) {
    EXPECT_TRUE(marks([&] {
        eng::Director::instance().replaceScene(eng::Scene::create());
        h_->frame();
    }));
}

}  // namespace
