/*
 * Times BenchWorld::frame on two scenes, the home map left idle and a crowd of moving sprites, and
 * holds each time to a fixed budget. Both scenes run in the one Director, so the world is cleared
 * before each enters and again after the last. Each gets some untimed frames first, and its
 * running actions are counted just before timing, so that the notes say how much work the time
 * stands for.
 */
#include "UpdateBench.h"

#include <string>

#include "BenchWorld.h"
#include "ResultTable.h"
#include "SideBySide.h"
#include "WindowScene.h"
#include "engine/Animate.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/MoveBy.h"
#include "engine/RepeatForever.h"
#include "engine/Sequence.h"
#include "engine/Sprite.h"

using eng::Director;

namespace {

constexpr int kBusySprites = 2000;

// Every sprite moves to and fro; every other one also plays a seven-frame animation.
std::shared_ptr<eng::Scene> busyScene() {
    auto scene = eng::Scene::create();
    auto layer = eng::Layer::create();
    scene->addChild(layer);
    auto animation = std::make_shared<eng::Animation>();
    for (int n = 1; n <= 7; ++n) {
        auto tex = Director::instance().pictures().load("mainRes/m_lh/m_lh" + std::to_string(n) + ".png");
        // A picture that does not load is left out; if none load, the sprites keep no frame and
        // only move.
        if (!tex) continue;
        auto f = std::make_shared<eng::SpriteFrame>();
        f->texture = tex;
        f->rect = eng::Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height()));
        animation->frames.push_back(f);
    }
    animation->secondsPerFrame = 0.1;
    for (int i = 0; i < kBusySprites; ++i) {
        auto s = eng::Sprite::createEmpty(eng::Size(32, 32));
        if (!animation->frames.empty()) s->setFrame(animation->frames[0]);
        // Rows of 64, 16 apart across and 24 down: sprite 130 stands in column 2 of row 2, at (32,
        // 48).
        s->setPosition(static_cast<float>(i % 64) * 16, static_cast<float>(i / 64) * 24);
        eng::Vec2 by(40.0f + static_cast<float>(i % 7), 10.0f);
        // The way back undoes the way out, so no sprite wanders off however long it runs. Ways out
        // last 0.5 to 0.9 s, which puts the sprites out of step: sprite 7 takes 0.7 s out and 0.5
        // s back.
        s->runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::MoveBy::create(0.5 + (i % 5) * 0.1, by), eng::MoveBy::create(0.5, by * -1)})));
        if (i % 2 == 0 && !animation->frames.empty())
            s->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
        layer->addChild(s);
    }
    return scene;
}

}  // namespace

void UpdateBench::run(BenchWorld& world, ResultTable& table, int rounds) {
    auto& d = Director::instance();

    // Looked up before anything runs: without a hub the busy scene is not measured either.
    const auto home = WindowScene::home();
    if (!home) {
        table.note("update: no hub scene declared");
        return;
    }
    world.clear();
    world.run(home->make(WindowScene::kPicksAt));
    // Past the entry and the first pop-up, so the timers are in their steady cycle.
    BenchWorld::frames(180);
    size_t actions = d.actions().size(), timers = d.scheduler().size();
    double idle = SideBySide::time(BenchWorld::frame, rounds, 600);
    table.atMost("update: idle map vs 20 us", idle, 20e-6, 1.0);
    table.note("update: the idle map runs " + std::to_string(actions) + " actions and " + std::to_string(timers) +
               " timers");

    world.clear();
    world.run(busyScene());
    BenchWorld::frames(10);
    size_t busyActions = d.actions().size();
    double busy = SideBySide::time(BenchWorld::frame, rounds, 20);
    table.atMost("update: 2,000 sprites vs 1 ms", busy, 1e-3, 1.0);
    table.note("update: the busy scene runs " + std::to_string(busyActions) + " actions");
    world.clear();
}
