/*
 * Exercises the engine's node tree, timers, actions, touch dispatch, scrolling, particles, resting
 * state and property lists, mostly through a harness that steps frames. Engine tests build nodes
 * under `layer_`, move time on through `h_`, then read the nodes or counters their callbacks
 * changed. Touch listeners and the resting state live in the one `Director` instance, while the
 * property list test needs no running engine. Expected times rest on a frame of 1/60 s.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "FixturePictures.h"
#include "Harness.h"
#include "LayerFixture.h"
#include "engine/CallBack.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/MoveTo.h"
#include "engine/ParticleSystem.h"
#include "engine/PropertyList.h"
#include "engine/RepeatForever.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Sequence.h"
#include "engine/Sprite.h"

using eng::Director;
using eng::Node;
using eng::Vec2;

namespace {

class EngineTest : public LayerFixture {
protected:
    void SetUp() override { start({{"dot.png", 8, 8}}); }
    // Adds a listener for `node` that writes its name and the event to `log`, so the order of
    // lines shows the order of delivery. The log is captured by reference and must outlive any
    // touch sent to the listener; the name is copied.
    std::shared_ptr<eng::TouchListener> listen(Node* node, bool swallow, std::vector<std::string>& log,
                                               const std::string& name) {
        auto l = eng::TouchListener::create();
        l->setSwallows(swallow);
        l->onBegan = [&log, name](const eng::Touch&) {
            log.push_back(name + " began");
            // Taking the touch lets the matching end reach this listener as well.
            return true;
        };
        l->onEnded = [&log, name](const eng::Touch&) { log.push_back(name + " ended"); };
        Director::instance().events().add(l, node);
        return l;
    }
};

TEST_F(EngineTest, ChildrenDrawByZThenArrivalAndTagLookupFollowsThatOrder) {
    auto a = Node::create(), b = Node::create(), c = Node::create();
    layer_->addChild(a, 1, 5);
    layer_->addChild(b, 0, 5);
    layer_->addChild(c, 0, 5);
    const auto& kids = layer_->children();
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(kids[0], b);
    EXPECT_EQ(kids[1], c);
    EXPECT_EQ(kids[2], a);
    // All three nodes carry tag 5, so the lookup gives the first in drawing order, `b`, and not
    // `a`, which was added first.
    EXPECT_EQ(layer_->childByTag(5), b);
    EXPECT_EQ(layer_->childByTag(6), nullptr);
}

TEST_F(EngineTest, BoundingBoxIsTheScaledContentAroundTheAnchor) {
    auto n = Node::create();
    n->setContentSize(eng::Size(40, 20));
    n->setPosition(100, 50);
    n->setScale(2, 1);
    auto box = n->boundingBox();
    // The anchor is at the centre by default: 40 by 20 scaled by (2, 1) is 80 by 20, so the left
    // edge is 100 - 40 = 60 and the lower one 50 - 10 = 40.
    EXPECT_FLOAT_EQ(box.minX(), 60);
    EXPECT_FLOAT_EQ(box.minY(), 40);
    EXPECT_FLOAT_EQ(box.size.width, 80);
    EXPECT_FLOAT_EQ(box.size.height, 20);
}

TEST_F(EngineTest, RemovalWithCleanupStopsTheWholeSubtree) {
    auto parent = Node::create(), child = Node::create();
    parent->addChild(child);
    layer_->addChild(parent);
    int fired = 0;
    child->schedule(
        "t", [&](float) { ++fired; }, 0.1f);
    child->runAction(eng::Sequence::create(
        {eng::MoveTo::create(0.5, Vec2(10, 10)), eng::CallBack::create([&](Node*) { ++fired; })}));
    // The timer has fired once, at 0.1 s; the move still runs, so the callback behind it has not
    // added to the count.
    h_->advance(0.15);
    EXPECT_EQ(fired, 1);
    // The timer and the action belong to the child, so cleanup has to reach below the removed
    // node. The local pointers keep both nodes alive, which shows that cleanup stopped them and
    // not destruction.
    parent->removeFromParent(true);
    EXPECT_EQ(child->actionCount(), 0u);
    EXPECT_FALSE(child->isScheduled("t"));
    h_->advance(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(EngineTest, SequenceHandsLeftoverTimeToTheNextAction) {
    auto n = Node::create();
    layer_->addChild(n);
    double calledAt = -1;
    double start = h_->now();
    n->runAction(eng::Sequence::create(
        {eng::MoveTo::create(0.5, Vec2(100, 0)), eng::CallBack::create([&](Node*) { calledAt = h_->now(); })}));
    h_->advance(0.25);
    EXPECT_NEAR(n->position().x, 50, 0.01);
    h_->advance(0.5);
    // The step goes on to 0.75 s, but the callback must run in the very frame that ends the move;
    // one frame later would be off by about 0.017 s.
    EXPECT_NEAR(calledAt - start, 0.5, 1e-9);
    EXPECT_EQ(n->position(), Vec2(100, 0));
}

TEST_F(EngineTest, OneShotTimersFireOnceAndZeroDelayMeansNextFrame) {
    int once = 0, soon = 0;
    layer_->scheduleOnce(
        "once", [&](float) { ++once; }, 1.0f);
    layer_->scheduleOnce(
        "soon", [&](float) { ++soon; }, 0);
    EXPECT_EQ(soon, 0);
    h_->frame();
    EXPECT_EQ(soon, 1);
    // One frame has passed, and 58 more make 59/60 s, just short of the delay. The next frame
    // completes the second.
    h_->advance(1.0 - 2.0 / 60);
    EXPECT_EQ(once, 0);
    h_->frame();
    EXPECT_EQ(once, 1);
    h_->advance(3);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(soon, 1);
    // Scheduling a name again replaces it.
    int ticks = 0;
    layer_->schedule(
        "r", [&](float) { ++ticks; }, 1.0f);
    h_->advance(0.5);
    layer_->schedule(
        "r", [&](float) { ++ticks; }, 1.0f);
    // Now 1.4 s after the first scheduling, a surviving old timer would have ticked at 1.0 s. The
    // new one has counted only 0.9 s and ticks during the next step.
    h_->advance(0.9);
    EXPECT_EQ(ticks, 0);
    h_->advance(0.2);
    EXPECT_EQ(ticks, 1);
}

TEST_F(EngineTest, FrontListenersHearFirstAndSwallowingStopsTheRest) {
    std::vector<std::string> log;
    auto back = Node::create(), front = Node::create();
    layer_->addChild(back, 0);
    layer_->addChild(front, 1);
    auto lb = listen(back.get(), false, log, "back");
    auto lf = listen(front.get(), false, log, "front");
    // The layer swallows, yet stops nobody, since it hears the touch after its children.
    auto ll = listen(layer_.get(), true, log, "layer");
    h_->tap(1, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"front began", "back began", "layer began", "front ended", "back ended",
                                             "layer ended"}));
    log.clear();
    lf->setSwallows(true);
    // With `back` disabled, the layer's silence is what proves that `front` swallowed the touch.
    lb->setEnabled(false);
    h_->tap(1, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"front began", "front ended"}));
    log.clear();
    Director::instance().events().removeAll();
    h_->tap(1, 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(EngineTest, ScrollViewDragsGlidesAndSpringsBackWhileOthersHearTheTouch) {
    auto content = eng::Layer::create();
    content->setContentSize(eng::Size(2000, 768));
    auto view = eng::ScrollView::create(eng::Size(1024, 768), content);
    view->setDirection(eng::ScrollView::Direction::Horizontal);
    layer_->addChild(view, 0, 0);
    std::vector<std::string> log;
    // This listener sits behind the view and still logs the touch, so the view scrolls without
    // swallowing it.
    auto ll = listen(layer_.get(), true, log, "layer");

    h_->drag({Vec2(600, 300), Vec2(550, 310), Vec2(500, 320)});
    EXPECT_FLOAT_EQ(view->offset().x, -100);
    EXPECT_FLOAT_EQ(view->offset().y, 0);  // horizontal only
    EXPECT_EQ(log, (std::vector<std::string>{"layer began", "layer ended"}));
    h_->advance(0.5);
    EXPECT_LT(view->offset().x, -150);  // it glides on after the finger lifts
    float glided = view->offset().x;
    h_->advance(3);
    EXPECT_NEAR(view->offset().x, glided, 60);
    EXPECT_FALSE(view->moving());

    view->setOffset(Vec2(0, 0));
    // Offset 0 is the right-hand limit for the content, so a drag of 200 to the right pulls it
    // wholly past the edge.
    h_->drag({Vec2(100, 300), Vec2(200, 300), Vec2(300, 300)});
    EXPECT_FLOAT_EQ(view->offset().x, 200);  // pulled past the edge...
    h_->advance(1);
    EXPECT_FLOAT_EQ(view->offset().x, 0);  // ...and back

    view->setTouchEnabled(false);
    h_->drag({Vec2(600, 300), Vec2(400, 300)});
    EXPECT_FLOAT_EQ(view->offset().x, 0);
}

TEST_F(EngineTest, ParticleBurstRemovesItselfAndAFountainStays) {
    FixturePictures::writeText(assets_, "burst.plist",
                               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                               "<key>texture</key><string>dot.png</string>"
                               "<key>emitSeconds</key><real>0.2</real><key>life</key><real>0.3</real>"
                               "<key>maxParticles</key><integer>20</integer></dict></plist>");
    FixturePictures::writeText(assets_, "fountain.plist",
                               "<plist><dict><key>texture</key><string>dot.png</string>"
                               "<key>life</key><real>0.5</real></dict></plist>");
    auto burst = eng::ParticleSystem::create("burst.plist");
    auto fountain = eng::ParticleSystem::create("fountain.plist");
    ASSERT_TRUE(burst && fountain);
    burst->setRemoveWhenDone(true);
    fountain->setRemoveWhenDone(true);
    layer_->addChild(burst);
    layer_->addChild(fountain);
    h_->advance(0.1);
    EXPECT_GT(burst->alive(), 0u);
    // Emission ends at 0.2 s and a particle lives 0.3 s, so by 0.6 s the burst is empty and has
    // left its parent. The fountain gives no `emitSeconds` and goes on emitting, so it stays
    // despite the same setting.
    h_->advance(0.5);
    EXPECT_EQ(burst->parent(), nullptr);
    h_->advance(5);
    EXPECT_EQ(fountain->parent(), layer_.get());
    EXPECT_GT(fountain->alive(), 0u);
    EXPECT_EQ(eng::ParticleSystem::create("missing.plist"), nullptr);
}

TEST(PropertyListTest, ReadsValuesAndRejectsBrokenText) {
    auto p = eng::PropertyList::parse(
        "<plist><dict><key>a</key><real>1.5</real><key>b</key><string>x &amp; y</string>"
        "<key>c</key><true/><key>d</key><integer>7</integer></dict></plist>");
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->number("a", 0), 1.5);
    EXPECT_EQ(p->text("b"), "x & y");
    // A `true` element reads as the number 1, and an absent key gives the caller's default.
    EXPECT_DOUBLE_EQ(p->number("c", 0), 1);
    EXPECT_DOUBLE_EQ(p->number("d", 0), 7);
    EXPECT_DOUBLE_EQ(p->number("missing", 3), 3);
    EXPECT_FALSE(eng::PropertyList::parse("no dict here"));
    // Text cut off inside a value fails as a whole instead of giving a partial list.
    EXPECT_FALSE(eng::PropertyList::parse("<dict><key>a</key><real>1"));
}

TEST_F(EngineTest, TheSceneRestsThirtyFramesAfterTheFingerLiftsAndNeverWhileItIsDown) {
    auto& d = Director::instance();
    for (int i = 0; i < 30; ++i) h_->frame();
    EXPECT_TRUE(d.resting());
    d.touchDown(Vec2(5, 5));
    // Forty frames exceed the limit of thirty, so only the held finger keeps the scene awake. The
    // count starts afresh at the lift.
    for (int i = 0; i < 40; ++i) h_->frame();
    EXPECT_FALSE(d.resting()) << "a finger held still";
    d.touchUp(Vec2(5, 5));
    for (int i = 0; i < 29; ++i) h_->frame();
    EXPECT_FALSE(d.resting()) << "29 frames after the lift";
    h_->frame();
    EXPECT_TRUE(d.resting()) << "30 frames after the lift";
}

}  // namespace
