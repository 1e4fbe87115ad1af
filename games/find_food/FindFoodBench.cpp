/*
 * Times one game's scene entry and a frame of it while its carrier walks, and records each as a
 * ratio with an upper bound in the result table. Entry is set against one decoder working through
 * the same file list, the walk against rendering alone. The entry row is recorded first and stands
 * even when no offscreen frame can be made. The walk is driven through the Director's touches, so
 * it passes the scene's own touch rules.
 */
#include "FindFoodBench.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BenchRegistry.h"
#include "BenchWorld.h"
#include "ResultTable.h"
#include "SceneFiles.h"
#include "SideBySide.h"
#include "WindowScene.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "framework/BasicLayer.h"
#include "framework/SceneDescriptor.h"
#include "games/find_food/QXFindFoodScene.h"
#include "platform/OffscreenFrame.h"
#include "platform/SdlPictureDecoder.h"

using eng::Director;
using eng::Vec2;

namespace {

static BenchRegistry::Add registered("food", &FindFoodBench::run);

const WindowScene::Add window({.className = QXFindFoodScene::typeName(), .figure = "feed the animals"});

// What the scene's entry decodes.
std::vector<std::string> pictures() {
    // A class without a descriptor gives an empty list, which leaves the serial side nothing to
    // decode.
    const SceneDescriptor* d = SceneDescriptor::forClass(QXFindFoodScene::typeName());
    return d ? d->preloadList() : std::vector<std::string>{};
}

QXFindFoodScene* layerOf(eng::Scene* scene) {
    if (!scene || scene->children().empty()) return nullptr;
    return dynamic_cast<QXFindFoodScene*>(scene->children().front().get());
}

// A fresh game whose carrier sets off on a long zigzag along the road it stands on.
QXFindFoodScene* startWalking(BenchWorld& world) {
    world.clear();
    world.run(QXFindFoodScene::scene());
    auto* game = layerOf(Director::instance().runningScene());
    if (!game || !game->walker) return nullptr;
    eng::Rect carrier = game->walker->boundingBox();
    for (const auto& road : QXFindFoodScene::roadMap(game->bgIndex).roads) {
        // touchBegan takes up a path only from a point inside both a road and the carrier's box,
        // so the feet sit 2 points above the higher of the two bottom edges. With a box bottom at
        // 90 and a road bottom at 98, y is 100.
        Vec2 feet(carrier.midX(), std::max(carrier.minY() + 2, road.minY() + 2));
        if (!road.contains(feet) || !carrier.contains(feet)) continue;
        auto& d = Director::instance();
        d.touchDown(feet);
        // About a frame's walk per point, 3000 points: far longer than any measurement.
        float left = road.minX() + 5, right = road.maxX() - 5, x = feet.x, dx = 12;
        for (int i = 0; i < 3000; ++i) {
            // Turning back 5 points inside the road's ends keeps the points on the road; one point
            // off it would end the drawing and cut the path short.
            if (x + dx > right || x + dx < left) dx = -dx;
            x += dx;
            d.touchMove(Vec2(x, feet.y));
        }
        d.touchUp(Vec2(x, feet.y));
        BenchWorld::frames(2);
        // Lifting the finger sets ready to false and arriving sets it back, so a game still ready
        // after two frames is not walking.
        return game->ready ? nullptr : game;
    }
    return nullptr;
}

}  // namespace

void FindFoodBench::run(BenchWorld& world, ResultTable& table, int rounds) {
    // The entry decodes with the floor's decoder, as the games' entry rows do.
    auto decoder = std::make_shared<platform::SdlPictureDecoder>();
    Director::instance().pictures().setDecoder(decoder);
    const std::vector<std::string> files = pictures();

    // Keeps the serial side's images until fresh runs, so freeing them is no part of the decoding
    // lambda.
    std::vector<std::shared_ptr<eng::Image>> held;
    // Until every picture it preloads is decoded, as the loop's are.
    auto entry = [&] {
        world.run(QXFindFoodScene::scene());
        SceneFiles::complete();
    };
    auto serial = [&] {
        for (const auto& f : files) held.push_back(decoder->decode(eng::Files::fullPath(f)));
    };
    auto fresh = [&] {
        world.clear();
        held.clear();
    };
    auto r = SideBySide::compare(entry, serial, rounds, 1, fresh);
    table.note("scene entry: feed the animals preloads " + std::to_string(files.size()) + " pictures on " +
               std::to_string(Director::instance().pictures().workers()) + " workers");
    table.atMost("scene entry: feed the animals vs decoding its pictures one by one", r.subject, r.limit, 1.10);
    fresh();

    auto frame = platform::OffscreenFrame::create(1024, 768);
    if (!frame) {
        table.note("frame: no software renderer");
        return;
    }
    QXFindFoodScene* game = startWalking(world);
    if (!game) {
        table.note("frame: feed the animals: the carrier did not set off");
        world.clear();
        return;
    }
    auto walking = [&] {
        BenchWorld::frame();
        frame->render();
    };
    // No BenchWorld::frame here, so the walking side carries the whole cost of advancing the game
    // on top of the drawing.
    auto still = [&] { frame->render(); };
    // Untimed: should the walk or the game ever end, start again.
    auto keepWalking = [&] {
        if (game->ready || !game->inputEnabled) game = startWalking(world);
    };
    auto w = SideBySide::compare(walking, still, rounds, 10, keepWalking);
    table.atMost("frame: feed the animals while a carrier walks vs drawing the frame alone", w.subject, w.limit, 1.2);
    world.clear();
}
