/*
 * Runs start-up, touches, keys, timers and scene switches on a Harness and checks the Director's
 * state and the recorded audio calls. SetUp hands a fresh Harness a picture folder of its own; all
 * tests but the start-up one then call launchProbe(), whose ProbeLayer counts what reaches it. The
 * Director and the scene routes belong to the whole process, not to a test. A requested scene
 * change or program end takes effect at the next frame, so the tests call frame() before they look
 * at the result.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "FixturePictures.h"
#include "Harness.h"
#include "ProbeLayer.h"
#include "Routes.h"
#include "app/ZooApp.h"
#include "engine/CallBack.h"
#include "engine/Director.h"
#include "engine/MoveBy.h"
#include "engine/Sequence.h"
#include "framework/SceneRoutes.h"

using eng::Director;

namespace {

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's folder.
        assets_ = std::filesystem::temp_directory_path() / ("zoo-app-" + std::to_string(::getpid()));
        FixturePictures::write(assets_, "btn.png", 60, 40);
        FixturePictures::write(assets_, "pic.png", 30, 30);
        Harness::Options o;
        o.assets = assets_.string();
        h_ = std::make_unique<Harness>(o);
    }
    void TearDown() override {
        // The harness goes first, while its asset folder still exists; the routes are cleared
        // because launchProbe() changed one that would otherwise last into the next test.
        h_.reset();
        SceneRoutes::clear();
        std::filesystem::remove_all(assets_);
    }
    // Start-up as the platform does it, with the probe standing in for the map.
    ProbeLayer* launchProbe() {
        ZooApp app;
        EXPECT_TRUE(app.launched());
        // Set after launched(), so that a later go(Route::Map) builds a second probe.
        SceneRoutes::set(Route::Map, &ProbeLayer::scene);
        Director::instance().runFirstScene(ProbeLayer::scene());
        h_->frame();
        return h_->layerAs<ProbeLayer>();
    }

    std::filesystem::path assets_;
    std::unique_ptr<Harness> h_;
};

TEST_F(AppTest, StartUpOpensTheStoreAndSetsUpTheView) {
    ZooApp app;
    ASSERT_TRUE(app.launched());
    auto& d = Director::instance();
    ASSERT_NE(d.view(), nullptr);
    EXPECT_EQ(d.view()->title(), "My Game");
    EXPECT_EQ(d.view()->designSize(), eng::Size(1024, 768));
    EXPECT_EQ(d.view()->fit(), eng::View::Fit::Stretch);
    EXPECT_FALSE(d.showStats());
    EXPECT_DOUBLE_EQ(d.frameInterval(), 1.0 / 60);
    EXPECT_TRUE(std::filesystem::exists(h_->dataDir() + "/dataset.dat"));
    eng::SurfaceAttributes s{};
    app.surfaceAttributes(s);
    // The sum alone is checked: 8 bits for each of the four channels give 32.
    EXPECT_EQ(s.red + s.green + s.blue + s.alpha, 32);
    EXPECT_EQ(s.depth, 24);
    EXPECT_EQ(s.stencil, 8);
}

TEST_F(AppTest, AnyKeyReleaseEndsTheProgramAfterTheSceneLeaves) {
    auto* probe = launchProbe();
    ASSERT_NE(probe, nullptr);
    // The key release just requests the end; the scene leaves and its music stops in the frame
    // that follows.
    Director::instance().keyUp(4);
    EXPECT_TRUE(Director::instance().endRequested());
    h_->frame();
    EXPECT_TRUE(Director::instance().ended());
    EXPECT_EQ(h_->scene(), nullptr);
    EXPECT_EQ(h_->audio().count("music-stop"), 1);
    EXPECT_EQ(h_->audio().count("unload", "music/probe_bgm.mp3"), 1);
}

TEST_F(AppTest, ATouchThatBeginsOnAButtonNeverReachesTheLayer) {
    auto* probe = launchProbe();
    ASSERT_TRUE(probe->addBtnAtCenterByTag(100, 100, 1, 5, "btn.png", "btn.png", probe, COORD_GL));
    h_->tap(100, 100);
    EXPECT_EQ(probe->began, 0);
    ASSERT_EQ(probe->buttons.size(), 1u);
    // Hidden, the button lets touches through to the layer.
    probe->childByTag(5)->setVisible(false);
    // The same tap now raises began to 1, while the count of button presses stays at 1.
    h_->tap(100, 100);
    EXPECT_EQ(probe->began, 1);
    EXPECT_EQ(probe->buttons.size(), 1u);
}

TEST_F(AppTest, AReplacedSceneHearsNothingMore) {
    auto* old = launchProbe();
    old->schedule(
        "tick", [old](float) { ++old->timerTicks; }, 0.5f);
    int callbacks = 0;
    auto pic = old->addPicAtCenter(10, 10, 0, 1, "pic.png", old, COORD_GL);
    pic->runAction(eng::Sequence::create(
        {eng::MoveBy::create(3.0, eng::Vec2(100, 0)), eng::CallBack::create([&](eng::Node*) { ++callbacks; })}));
    h_->advance(1.0);
    // A 0.5 s timer ticks twice in 1 s. The 3 s move is still under way, so its callback is
    // pending when the scene is replaced.
    EXPECT_EQ(old->timerTicks, 2);

    // Kept alive past the switch, as a list field of some other object might.
    auto keep = std::static_pointer_cast<ProbeLayer>(old->shared_from_this());
    SceneRoutes::go(Route::Map);
    EXPECT_EQ(h_->layer(), old);  // only at the next frame
    h_->frame();
    auto* fresh = h_->layerAs<ProbeLayer>();
    // Because keep holds the old layer, the new one cannot have been given the same address, and
    // the comparison means something.
    ASSERT_NE(fresh, old);
    EXPECT_EQ(Director::instance().pictures().size(), 0u);

    // Long enough for ten more ticks and for the end of the move, had either survived the switch.
    h_->advance(5);
    h_->tap(500, 500);
    Director::instance().keyUp(1);
    EXPECT_EQ(keep->timerTicks, 2);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(keep->began, 0);
    // Shows that the tap was really delivered, so the old layer's 0 is no accident.
    EXPECT_EQ(fresh->began, 1);
    EXPECT_FALSE(keep->touchListener->enabled());
    EXPECT_FALSE(keep->touchListener->registered());
}

TEST_F(AppTest, LeavingEmptiesThePictureCacheAndUnloadsSounds) {
    auto* probe = launchProbe();
    probe->addPicAtCenter(10, 10, 0, 1, "pic.png", probe, COORD_GL);
    EXPECT_EQ(Director::instance().pictures().size(), 1u);
    SceneRoutes::go(Route::Map);
    h_->frame();
    EXPECT_EQ(Director::instance().pictures().size(), 0u);
    auto unloads = h_->audio().files("unload");
    // Compares the whole list, so an extra unload or another order fails too.
    EXPECT_EQ(unloads, (std::vector<std::string>{"music/probe_bgm.mp3", "music/probe_effect.mp3"}));
}

TEST_F(AppTest, BackgroundStopsFramesButNotSound) {
    auto* probe = launchProbe();
    probe->schedule(
        "tick", [probe](float) { ++probe->timerTicks; }, 1.0f);
    // A second app object is enough, since the state it changes sits in the Director.
    ZooApp app;
    app.enteredBackground();
    EXPECT_FALSE(Director::instance().framesRunning());
    h_->advance(3);
    EXPECT_EQ(probe->timerTicks, 0);
    app.enteredForeground();
    EXPECT_TRUE(Director::instance().framesRunning());
    h_->advance(1);
    // One tick, not four: the 3 s spent in the background are not made up for.
    EXPECT_EQ(probe->timerTicks, 1);
    EXPECT_EQ(h_->audio().count("music-stop"), 0);
    EXPECT_EQ(h_->audio().count("music", "music/probe_bgm.mp3"), 1);
}

}  // namespace
